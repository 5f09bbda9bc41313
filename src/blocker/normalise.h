#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calmora::blocker {

// An application name as the page gives it, made into a process key; nullopt
// when it is too short, protected, or this program's own executable name
// (`own_name`, lower-case without extension; empty when unknown).
std::optional<std::string> normalise_app_name(std::string_view text, std::string_view own_name);

// A site as the page gives it, made into a bare lower-case domain; nullopt
// when nothing acceptable is left.
std::optional<std::string> normalise_domain(std::string_view text);

// Each list element normalised, order and duplicates kept, dropped ones left out.
std::vector<std::string> normalise_app_names(const std::vector<std::string>& texts, std::string_view own_name);
std::vector<std::string> normalise_domains(const std::vector<std::string>& texts);

}  // namespace calmora::blocker
