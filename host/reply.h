// Messages of the replies to move sequences, chosen from the solver's status.
#pragma once

namespace vak {

// Message for a sequence the replay rejected with status; a sequence ending in
// a pass gets the no-pass message whatever the status.
const char* replay_message(int status, bool ends_with_pass);
// Message for a reply search that ended with status 4, 5 or 14; null for any
// other status.
const char* search_message(int status);

}  // namespace vak
