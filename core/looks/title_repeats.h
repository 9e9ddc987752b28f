#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"

namespace rediv {

// Removes lines that repeat an earlier title from the cut agent's title list
// (`cut/titles.json`), by start time.
namespace TitleRepeats {

// Changes the list in place: repeated lines leave later titles, a title with
// nothing of its own left is removed. One Thai note per changed title, in
// the order the titles were handled. Only "text" is ever written.
std::vector<std::string> drop(std::vector<JSONValue>& titles);
// The line lower-cased, keeping only letters, marks and decimal digits.
std::string key(std::string_view line);

} // namespace TitleRepeats

// Whether a free-text brief (Thai or English) asks for background music: it
// names music and refuses it nowhere.
bool briefAsksForMusic(std::string_view brief);

} // namespace rediv
