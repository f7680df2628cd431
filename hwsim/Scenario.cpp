/*
 * Turns a scenario's JSON text into changes to the knobs and the fault list, as one step that
 * either succeeds whole or leaves both untouched. applyScenario walks the members of the root
 * object: the two lists, the cable and the faults have their own branches, and a plain number is
 * looked up by name in a table that says which field of Knobs it fills. The helpers report back
 * with a text, empty for success, and the first reason found ends the walk. Changes go to copies,
 * which replace the caller's objects after the last member has passed.
 */
#include "hwsim/Scenario.h"

#include <climits>
#include <cmath>
#include <jansson.h>
#include <memory>
#include <vector>

namespace hwsim {

namespace {

// Levels, offsets and the other real knobs a scenario may set.
bool realInRange(json_t* number) { return std::fabs(json_number_value(number)) <= ScenarioRealLimit; }

// Gives back the reference that json_loadb hands out, which frees the whole tree. Values found
// inside it by json_object_get or the foreach macros are borrowed and must not be released.
struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};

// One of the two member pointers is set and the other is null; which one it is also selects the
// integer or the real checks in applyScenario.
struct NumberKnob {
    const char* name;
    double Knobs::*real;
    int Knobs::*integer;
};

const NumberKnob numberKnobs[] = {
    {"device_id", nullptr, &Knobs::deviceId},
    {"firmware_major", nullptr, &Knobs::firmwareMajor},
    {"firmware_minor", nullptr, &Knobs::firmwareMinor},
    {"firmware_bugfix", nullptr, &Knobs::firmwareBugfix},
    {"supply_mv", nullptr, &Knobs::supplyMv},
    {"plls_locked", nullptr, &Knobs::pllsLocked},
    {"noise_floor_dbm", &Knobs::noiseFloorDBm, nullptr},
    {"noise_jitter_db", &Knobs::noiseJitterDB, nullptr},
    {"pim_im3_dbm", &Knobs::pimIm3DBm, nullptr},
    {"pim_order_step_db", &Knobs::pimOrderStepDB, nullptr},
    {"pim_slope", &Knobs::pimSlope, nullptr},
    {"bad_connector_db", &Knobs::badConnectorDB, nullptr},
    {"pim_match_khz", &Knobs::pimMatchKHz, nullptr},
    {"return_loss_db", &Knobs::returnLossDB, nullptr},
    {"pa_ambient_c", &Knobs::paAmbientC, nullptr},
    {"pa_c_per_watt", &Knobs::paCPerWatt, nullptr},
    {"pa_tau_s", &Knobs::paTauS, nullptr},
    {"pa_shutdown_c", &Knobs::paShutdownC, nullptr},
    {"pa_restart_c", &Knobs::paRestartC, nullptr},
};

// Appends to out as it goes, so after a refusal out may hold the entries before the bad one;
// applyScenario passes its copy, which is then thrown away.
std::string readInterferers(json_t* list, std::vector<Interferer>& out)
{
    if (!json_is_array(list))
        return "interferers must be a list";
    size_t i;
    json_t* item;
    json_array_foreach(list, i, item)
    {
        Interferer in;
        // json_object_get returns null for an item that is no object, so these lookups may precede
        // the type check below.
        json_t* f = json_object_get(item, "freq_mhz");
        json_t* l = json_object_get(item, "level_dbm");
        json_t* w = json_object_get(item, "width_khz");
        json_t* period = json_object_get(item, "period_s");
        json_t* depth = json_object_get(item, "depth_db");
        if (!json_is_object(item) || !json_is_number(f) || !json_is_number(l))
            return "an interferer needs freq_mhz and level_dbm numbers";
        // A missing member is a null pointer and keeps the default from Interferer; a member
        // written as JSON null is a real value and is refused.
        for (json_t* optional : {w, period, depth})
            if (optional && !json_is_number(optional))
                return "an interferer needs freq_mhz and level_dbm numbers";
        for (json_t* number : {f, l, w, period, depth})
            if (number && !realInRange(number))
                return "an interferer number is out of range";
        in.freqMHz = json_number_value(f);
        in.levelDBm = json_number_value(l);
        if (w)
            in.widthKHz = json_number_value(w);
        if (period)
            in.periodS = json_number_value(period);
        if (depth)
            in.depthDB = json_number_value(depth);
        if (in.periodS < 0.0 || in.depthDB < 0.0)
            return "an interferer's period_s and depth_db must not be negative";
        out.push_back(in);
    }
    return "";
}

std::string readHotspots(json_t* list, std::vector<PimHotspot>& out)
{
    if (!json_is_array(list))
        return "pim_hotspots must be a list";
    size_t i;
    json_t* item;
    json_array_foreach(list, i, item)
    {
        json_t* f = json_object_get(item, "freq_mhz");
        json_t* l = json_object_get(item, "level_dbm");
        if (!json_is_object(item) || !json_is_number(f) || !json_is_number(l))
            return "a PIM hot spot needs freq_mhz and level_dbm numbers";
        if (!realInRange(f) || !realInRange(l))
            return "a PIM hot spot number is out of range";
        out.push_back({json_number_value(f), json_number_value(l)});
    }
    return "";
}

}  // namespace

std::string applyScenario(const std::string& text, Knobs& knobs, Faults& faults)
{
    json_error_t error;
    std::unique_ptr<json_t, JsonFree> root(json_loadb(text.data(), text.size(), 0, &error));
    if (!root)
        return std::string("scenario is no JSON: ") + error.text;
    if (!json_is_object(root.get()))
        return "scenario must be a JSON object";

    // Work on copies so that a refused scenario changes nothing.
    Knobs next = knobs;
    Faults nextFaults = faults;
    const char* name;
    json_t* value;
    json_object_foreach(root.get(), name, value)
    {
        std::string member(name);
        if (member == "interferers") {
            // A list in the scenario replaces the old one, so [] removes all interferers, while
            // leaving the member out keeps them.
            next.interferers.clear();
            std::string why = readInterferers(value, next.interferers);
            if (!why.empty())
                return why;
            continue;
        }
        if (member == "pim_hotspots") {
            next.pimHotspots.clear();
            std::string why = readHotspots(value, next.pimHotspots);
            if (!why.empty())
                return why;
            continue;
        }
        if (member == "cable") {
            std::string why = mergeCable(value, next.cable);
            if (!why.empty())
                return why;
            continue;
        }
        if (member == "faults") {
            if (!json_is_array(value))
                return "faults must be a list";
            size_t i;
            json_t* item;
            json_array_foreach(value, i, item)
            {
                if (!json_is_string(item))
                    return "a fault must be a text";
                // Faults are added to the copy, so a bad third entry also undoes the first two.
                std::string why = nextFaults.add(json_string_value(item));
                if (!why.empty())
                    return why;
            }
            continue;
        }
        const NumberKnob* knob = nullptr;
        for (const NumberKnob& k : numberKnobs)
            if (member == k.name)
                knob = &k;
        if (!knob)
            return "unknown scenario member " + member;
        // An integer knob wants a JSON integer: 7 passes for plls_locked, 7.0 does not. A real
        // knob takes either form.
        if (!json_is_number(value) || (knob->integer && !json_is_integer(value)))
            return member + " must be a number";
        // Checked on the wide JSON integer before the narrowing to int: 3000000000 is refused here
        // instead of being stored as some other value.
        if (knob->integer ? json_integer_value(value) < INT_MIN || json_integer_value(value) > INT_MAX
                          : !realInRange(value))
            return member + " is out of range";
        if (knob->integer)
            next.*(knob->integer) = int(json_integer_value(value));
        else
            next.*(knob->real) = json_number_value(value);
    }
    knobs = next;
    faults = nextFaults;
    return "";
}

}  // namespace hwsim
