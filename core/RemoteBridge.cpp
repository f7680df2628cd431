/*
 * Carries remote commands between threads through a one-slot mailbox and decides what a command
 * may do in the instrument's current state. A poster waits for the slot to be empty, stores the
 * data and then the code; code 0 marks the slot as free again. The decision works only on the
 * state passed in and returns an action, with a text and caption when it refuses.
 */
#include "core/RemoteBridge.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

const char* const RMT_TEXT_NOT_PVT = "SCPI Command Error !!!\nKivaro must be in PIM vs. Time";
const char* const RMT_TEXT_NOT_MENU = "SCPI Command Error !!!\nKivaro must be in Main-Menu";
const char* const RMT_TEXT_NOT_MENU_PVT = "SCPI Command Error !!!\nKivaro must be in Main-Menu or PIM vs. Time";
const char* const RMT_TEXT_NOT_DTX = "SCPI Command Error !!!\nKivaro must be in Tavexo";
const char* const RMT_TEXT_BUSY = "SCPI Command Error !!!\nKivaro is Busy";
const char* const RMT_TEXT_DIRECT_MODE = "SCPI Command Error !!!\nIn Direct Mode";
const char* const RMT_CAPTION_REFUSED = "SCPI Command Error !!!";
const char* const RMT_TEXT_IM_OUT_OF_BAND = "IM Error !!!\nIM is not in the Rx Band";
const char* const RMT_CAPTION_IM = "IM Error !!!";

RemoteMailbox GLOBAL_RemoteMailbox;
RemoteHooks GLOBAL_RemoteHooks;

namespace {

RemoteDecision refuse(const char* text, const char* caption = RMT_CAPTION_REFUSED)
{
    return {RemoteAction::Refuse, text, caption};
}

}  // namespace

// Polls until the slot is free or the mailbox is closed; false means the time limit ran out. Since
// closing also gives true, true alone does not prove that a command was carried out.
bool RemoteMailbox::waitEmpty(int stepMs) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limitMs_.load());
    while (command_.load(std::memory_order_acquire) != 0 && !closed_.load(std::memory_order_acquire)) {
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return false;
        // The last sleep is cut to the time left: with a step of 25 ms and 10 ms to go it asks for
        // 10.
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(stepMs), end - now));
    }
    return true;
}

bool RemoteMailbox::post(int code, void* data, int stepMs)
{
    if (!waitEmpty(stepMs))
        return false;
    // The data goes in before the code: a reader that sees the new code with an acquire load then
    // sees its data too.
    data_.store(data, std::memory_order_release);
    command_.store(code, std::memory_order_release);
    if (OnPosted)
        OnPosted();
    return true;
}

int RemoteMailbox::ExecuteCommand(int code, void* data)
{
    return post(code, data, 10) ? 0 : RMT_MAILBOX_TIMEOUT;
}

int RemoteMailbox::ExecuteCommandWait(int code, void* data)
{
    // Each of the two waits has the full limit, so with a limit of 1000 ms the call can last about
    // 2000 ms. A timeout in the second one leaves the command in the slot.
    if (!post(code, data, 25) || !waitEmpty(25))
        return RMT_MAILBOX_TIMEOUT;
    return 0;
}

void RemoteMailbox::Clear()
{
    // The code is zeroed last because that frees the slot; the other way round, this store could
    // wipe the data of a command just posted.
    data_.store(nullptr, std::memory_order_release);
    command_.store(0, std::memory_order_release);
}

bool RemoteDecision::operator==(const RemoteDecision& o) const
{
    auto same = [](const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); };
    return action == o.action && same(text, o.text) && same(caption, o.caption);
}

RemoteDecision RMT_Decide(int code, const RemoteState& s)
{
    // Comes before every other rule: in direct mode all codes but the one that leaves it are
    // dropped without a message.
    if (s.directMode)
        return {code == RMT_CMD_DIRECT_OFF ? RemoteAction::LeaveDirect : RemoteAction::Nothing};

    const bool inPvt = s.active == ActiveWindow::PIMvsTime;
    const bool inMenu = s.active == ActiveWindow::MainMenu;
    // While a measurement runs no screen changes and nothing switches to
    // direct mode: its result would not be the undisturbed one. An open of
    // the PIM-vs-time screen during its own test is dropped, as before.
    if (s.measuring && (code == RMT_CMD_PVT_OPEN || code == RMT_CMD_DTX_OPEN || code == RMT_CMD_DIRECT_ON))
        return code == RMT_CMD_PVT_OPEN && s.pvtRunning ? RemoteDecision{} : refuse(RMT_TEXT_BUSY);
    switch (code) {
    case RMT_CMD_PVT_START:
    case RMT_CMD_PVT_NOISE:
        if (!inPvt)
            return refuse(RMT_TEXT_NOT_PVT);
        // Tested before measuring, so a repeated start during the screen's own test is dropped
        // quietly, while another measurement gives the busy refusal.
        if (s.pvtRunning)
            return {};
        if (s.measuring)
            return refuse(RMT_TEXT_BUSY);
        if (s.imOutOfBand)
            return refuse(RMT_TEXT_IM_OUT_OF_BAND, RMT_CAPTION_IM);
        return {RemoteAction::PostToPVT};
    case RMT_CMD_PVT_STOP:
        if (!inPvt)
            return refuse(RMT_TEXT_NOT_PVT);
        return {s.pvtRunning ? RemoteAction::PostToPVT : RemoteAction::Nothing};
    case RMT_CMD_PVT_OPEN:
        if (!inPvt && !inMenu)
            return refuse(RMT_TEXT_NOT_MENU_PVT);
        return {s.pvtRunning ? RemoteAction::Nothing : RemoteAction::OpenPVT};
    case RMT_CMD_PVT_REFRESH:
        if (!inPvt)
            return refuse(RMT_TEXT_NOT_MENU_PVT);
        return {s.pvtRunning ? RemoteAction::Nothing : RemoteAction::PostToPVT};
    case RMT_CMD_DIRECT_ON:
        // Reached only with no measurement running, as the busy check above has already refused
        // the others.
        return {RemoteAction::EnterDirect};
    case RMT_CMD_DTF_CAL_INIT:
    case RMT_CMD_DTF_CAL_LOAD:
    case RMT_CMD_DTF_CAL_OPEN:
    case RMT_CMD_DTF_CAL_SHORT:
    case RMT_CMD_DTF_CAL_FIN:
    case RMT_CMD_DTF_MEAS:
    case RMT_CMD_DTP_CAL_LOAD:
    case RMT_CMD_DTP_MEAS:
    case RMT_CMD_DTX_UNITS:
        if (s.active != ActiveWindow::DTX)
            return refuse(RMT_TEXT_NOT_DTX);
        if (s.dtxBusy)
            return refuse(RMT_TEXT_BUSY);
        return {RemoteAction::PostToDTX};
    case RMT_CMD_DTX_OPEN:
        // Opening is also accepted when the DTX screen is already in front.
        if (!inMenu && s.active != ActiveWindow::DTX)
            return refuse(RMT_TEXT_NOT_MENU);
        return {RemoteAction::OpenDTX};
    default:
        return {};  // 0, 10 outside direct mode, 201 and unknown codes
    }
}
