/*
 * Holds the shared form pointers, null until start-up creates the forms.
 */
#include "files/FilesGlobals.h"

SaveFile2_Form* Gp_SaveFile2_Form = nullptr;
SaveFile_Form* Gp_SaveFile_Form = nullptr;
ManageResources_Form* Gp_ManageResources_Form = nullptr;
