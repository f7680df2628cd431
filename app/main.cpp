#include "app/Startup.h"

int main(int argc, char** argv) { return KIVARO_Run(argc, argv); }
