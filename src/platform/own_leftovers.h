#pragma once

#include <filesystem>
#include <mutex>

namespace scenario {

// The files this run made that must not outlive it (temporaries, earlier files' second names,
// lock files): while one is registered, an interrupt (SIGINT, Ctrl-C) or SIGTERM removes it
// before the process ends by that signal, as it would have ended without. The name is removed; a
// link standing there is never followed. SIGKILL cannot be caught: what it leaves carries the
// process id in its name, so a later run can tell it abandoned (see replacement_names.h).

/// Held while a registered file is made, renamed or removed and the registry changed to match: a
/// signal that comes meanwhile waits for it, so that it never finds the two apart. Never held
/// while waiting for anything else.
using LeftoversGuard = std::unique_lock<std::mutex>;

/// Takes the guard; the first call also starts the thread that waits for the signals (and blocks
/// them in the calling thread and every thread it starts later).
LeftoversGuard guard_own_leftovers();

/// From now on an interrupt or SIGTERM does not end the process here: it is sent on to the calling
/// thread, which has the signals blocked and reads them itself (a watch that ends between two
/// builds, each of which ends its own replacement, leaving nothing).
void pass_ending_signals_to_this_thread();

void add_own_leftover(const LeftoversGuard& guard, const std::filesystem::path& path);
void forget_own_leftover(const LeftoversGuard& guard, const std::filesystem::path& path);

}  // namespace scenario
