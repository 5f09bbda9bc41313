#pragma once

#include <string>
#include <variant>
#include <vector>

#include "blocker/locations.h"
#include "blocker/policy.h"
#include "platform/run_program.h"

namespace calmora::blocker {

// Browser site blocking through each browser's policy store. On Windows these
// are numbered values in the per-user URLBlocklist policy keys of Chrome,
// Edge and Brave, written with reg.exe and recorded in our own key. On Linux
// Chromium-family browsers get our own file in their managed-policy folder, holding
// {"URLBlocklist": [domains]}, which they pick up by themselves within
// seconds; each has one file of ours because they do not merge list policies
// across files, so everything listed in it is ours. Firefox gets our
// patterns in its shared policies.json (firefox_policies.h), read when it
// starts. Run from the build tree, the set-up hands these files to the user;
// the installed app leaves them to root and writes them through its policy
// helper (`BlockerLocations::policy_helper`).

// Appends the domains to every browser file that exists and that we may
// write; answers one entry per domain written.
std::vector<WrittenEntry> write_browser_entries(const BlockerLocations& locations,
                                                const std::vector<std::string>& domains);

// Takes each written domain out of its file again. Entries naming a file that
// is not one of the browsers' files are ignored.
void remove_written_entries(const BlockerLocations& locations, const std::vector<WrittenEntry>& written);

// Removes what earlier policies left in the browsers, also when their record
// was lost, and every entry for one of `domains` (a lift passes its domains).
// Our Chromium files are ours entirely, so their whole block list goes; from
// Firefox's shared file, every pattern our record there lists goes.
void sweep_browser_entries(const BlockerLocations& locations, const std::vector<std::string>& domains);

// Whether every browser's file exists and we may write it (for Firefox, the
// policies file too).
bool probe_policy_keys(const BlockerLocations& locations);

// How the browsers' files are written, for the page: "helper" (the installed
// app's policy helper) or "ownedFiles" (files the set-up made the user's); on
// Windows "userKeys" (policy keys the set-up made the user's).
const char* site_blocking_mode(const BlockerLocations& locations);

// The one fixed script that the set-up runs elevated. On Windows it creates
// the policy keys and gives the user full control of them. On Linux it runs as
// root: it creates the policy
// folders given as arguments ("chromium:" or "firefox:" and the folder) and an
// empty file of ours in each, owned by the given user and group, mode 0644.
// For Firefox it also creates policies.json where there is none (a copy of
// the first "seed:" file that exists, else a file with an empty Block list)
// and hands the regular file there to the user; a link there is left alone.
std::string site_blocking_setup_script();

// The full argument vector of the set-up run: the script above, or the
// policy helper's set-up.
std::vector<std::string> site_blocking_setup_command(const BlockerLocations& locations);

// What the set-up run's result means: success, or the error text to answer.
struct SetupSucceeded {};
using SetupOutcome = std::variant<SetupSucceeded, std::string>;
SetupOutcome interpret_setup_result(const platform::ProgramResult& result);

}  // namespace calmora::blocker
