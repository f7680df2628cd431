// A feed cable of the cable list "/pim/setups/Cables.list": name (part
// number), relative propagation velocity and loss per 100 feet.
#pragma once

#include "foundation/IniFile.h"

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
    // A name a set-up file can hold as the part number and read back as it
    // is (INI_TextWritable), so that a set-up with this cable can be saved
    // and loads with it. The empty name is held.
    static bool PartNumberHeld(const QString& name);
    // The box text that refuses a name PartNumberHeld refuses:
    // CABLE_NotHeldText, then a line naming the rule the name breaks.
    static QString PartNumberRefusal(const QString& name);

    QString Name;
    double Velocity = 1.0;      // fraction of c
    double LossPer100ft = 0.0;  // dB per 100 ft
};

// The path of the cable list.
constexpr const char* CABLE_ListPath = "/pim/setups/Cables.list";

// The key the distance screens' set-up sections keep the cable's name under.
constexpr const char* CABLE_PartNumberKey = "CablePartNumber";
// The first line of the refusal of a name PartNumberHeld refuses.
constexpr const char* CABLE_NotHeldText = "A set-up file cannot hold this cable name.";

inline bool Cable::PartNumberHeld(const QString& name)
{
    return INI_TextWritable(CABLE_PartNumberKey, name.toUtf8().constData());
}

inline QString Cable::PartNumberRefusal(const QString& name)
{
    QString text = CABLE_NotHeldText;
    int room = 0;
    switch (INI_TextRefusal(CABLE_PartNumberKey, name.toUtf8().constData(), &room)) {
    case INI_TextOuterBlank: text += "\nA name may not begin or end with a blank."; break;
    case INI_TextQuotesWithComment: text += "\nA name may not hold both \" and ' together with # or ;."; break;
    case INI_TextQuotesFirst: text += "\nA name with both \" and ' may not begin with a quote mark."; break;
    case INI_TextTooLong: text += QString("\nA name may have at most %1 characters.").arg(room); break;
    default: break;
    }
    return text;
}
