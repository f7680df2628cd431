// The alarm beeper: the board's PWM device "/dev/pwm". Control request 1
// starts a tone with the given value, request 0 stops it. Under a device
// root where "/dev/pwm" is a regular file, each request appends a line to it
// instead ("1 2000", "0"), so a test can read what sounded.
#pragma once

class Buzzer {
public:
    Buzzer();
    virtual ~Buzzer();

    bool Mute = false;  // set: TurnOn stays silent

    // Starts the tone (every caller passes 2000); with Mute set it stops the
    // tone instead and returns 0. Returns the control call's result.
    int TurnOn(int tone);
    // Stops the tone; returns the control call's result.
    int TurnOff();
    // The screens' rule for a reading: TurnOn(2000) while failing (a
    // reading above the fail limit), else TurnOff().
    int SoundWhile(bool failing);

    // The device, shared by every Buzzer: the first one alive opens it, a
    // later one uses it as it is, the last one destroyed stops the tone and
    // closes it. -1 while it is not open (every request then fails quietly
    // with -1).
    static int fd;
};
