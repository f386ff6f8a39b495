// Effects whose pixel operations are not built yet: they refuse to run
// rather than pretend to work.
#include "effects/effect_table.h"
#include "platform/error.h"

namespace pictavo {

namespace {

[[noreturn]] void NotAvailable(const char* name) {
  throw Error(std::string("The effect ") + name + " is not available yet");
}

}  // namespace


}  // namespace pictavo
