// The forward/reverse power and VSWR meter. The real forward and reverse
// powers come from the receiver; this object gives fixed or cycling values.
#pragma once

class VSWR {
public:
    VSWR();
    virtual ~VSWR();

    bool Enabled = false;  // the return-loss measurement is fitted

    // Enabled: 23.45 dBm and 0; otherwise 12.34 dBm and 12.
    int GetFwdPwr(double* dBm);
    // 35.79 dBm; returns 0.
    int GetRevPwr(double* dBm);
    // A ramp 5.0, 5.5, ..., 15.0, then 5.0 again; returns 0.
    int GetVSWR(double* value);

    // The ramp's last value, shared by every VSWR (0.0 at program start).
    static double temp;
};
