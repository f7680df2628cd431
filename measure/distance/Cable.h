// A feed cable of the cable list "/pim/setups/Cables.list": name (part
// number), relative propagation velocity and loss per 100 feet.
#pragma once

#include <QString>

class Cable {
public:
    Cable() = default;
    Cable(const QString& name, double velocity, double lossPer100ft)
        : Name(name), Velocity(velocity), LossPer100ft(lossPer100ft)
    {
    }
    QString GetName() const { return Name; }

    // The values the distance screens take from a cable: a velocity of 1 to
    // 100 % of c, a finite loss. A refused value leaves the taker's field as
    // it was.
    static bool VelocityAccepted(double velocity) { return velocity >= 0.01 && velocity <= 1.0; }
    static bool LossAccepted(double lossPer100ft) { return lossPer100ft - lossPer100ft == 0.0; }
    // A name that fits on one line of the list: no comma, no line break.
    static bool NameAccepted(const QString& name)
    {
        return !name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('\n')) &&
               !name.contains(QLatin1Char('\r'));
    }

    QString Name;
    double Velocity = 1.0;      // fraction of c
    double LossPer100ft = 0.0;  // dB per 100 ft
};

// The path of the cable list.
constexpr const char* CABLE_ListPath = "/pim/setups/Cables.list";
