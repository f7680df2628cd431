// The power amplifiers. They are driven by the hardware server; this object
// only traces what it is asked.
#pragma once

class PA {
public:
    PA();
    virtual ~PA();

    // Prints "==> PA::Turning PA %d On/Off to %d\n". Returns 0.
    int SetOnOff(int pa, int on);
    // Writes nothing. Returns 0.
    int GetOnOff(int pa, int* on);
};
