/*
 * Keeps two records under one lock: the run under way and the held result. Begin fills the first,
 * the run's first Read copies it over the second, and withdrawing clears only the second.
 */
#include "foundation/HeldResult.h"

#include <utility>

void HeldResult::Begin(std::shared_ptr<void> readings, std::string settings)
{
    std::lock_guard<std::mutex> lock(lock_);
    run_ = Measured{std::move(readings), std::move(settings)};
    runRead_ = false;
}

bool HeldResult::Read()
{
    std::lock_guard<std::mutex> lock(lock_);
    if (runRead_)
        return false;
    runRead_ = true;
    // The copy shares the readings object with the run, so readings the engine adds later show in
    // the held result.
    result_ = run_;
    held_ = true;
    return true;
}

bool HeldResult::Held() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return held_;
}

bool HeldResult::RunRead() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return runRead_;
}

std::string HeldResult::Settings() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return held_ ? result_.settings : std::string();
}

std::shared_ptr<void> HeldResult::readings() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return held_ ? result_.readings : nullptr;
}

bool HeldResult::WithdrawUnless(const std::string& now)
{
    std::lock_guard<std::mutex> lock(lock_);
    if (!held_ || result_.settings == now)
        return false;
    // runRead_ stays set, so further readings of the same run cannot bring the result back.
    held_ = false;
    result_ = Measured{};
    return true;
}

bool HeldResult::Withdraw()
{
    std::lock_guard<std::mutex> lock(lock_);
    if (!held_)
        return false;
    held_ = false;
    result_ = Measured{};
    return true;
}
