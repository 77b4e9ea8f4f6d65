// The calls of libteku 1.0 whose types changed in 1.1, kept under their 1.0
// symbol names so that programs built against 1.0 run on with this library.
// 1.0's Options was the encoding alone, and its Stack() returned the values
// as Extended; the 1.1 forms carry the ABI tag teku1_1 in their names (see
// TEKU_ABI_1_1 in teku.h). Each form here converts and calls the 1.1 one.
//
// The names are the Itanium C++ ABI's, given by hand: a constructor is a
// function of the object's address and its arguments, and a member function
// returning a class by value takes the address of the result first and then
// the object's, on x86-64 as for a free function returning it.
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "api/convert.h"
#include "api/link_name.h"
#include "teku/teku.h"
#include "values/extended.h"

#if defined(__GNUC__) && defined(__x86_64__)

namespace teku {

// Options as 1.0 laid it out (not in an unnamed namespace: the calls that
// take it must not be local).
struct Options1_0 {
  TextEncoding encoding;
};

#define TEKU_1_0 TEKU_OLD_ABI

TEKU_1_0 std::string Evaluate1_0(std::string_view text, const Options1_0& options,
                                 TextEncoding* written) noexcept
    TEKU_LINK_NAME("_ZN4teku8EvaluateB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEERKNS_7OptionsEPNS_12TextEncodingE");
TEKU_1_0 void ConstructConversation1_0(Conversation* self, const Options1_0& options) noexcept
    TEKU_LINK_NAME("_ZN4teku12ConversationC1ERKNS_7OptionsE");
TEKU_1_0 void BaseConstructConversation1_0(Conversation* self, const Options1_0& options) noexcept
    TEKU_LINK_NAME("_ZN4teku12ConversationC2ERKNS_7OptionsE");
TEKU_1_0 std::vector<Extended> Stack1_0(const Conversation* self) noexcept
    TEKU_LINK_NAME("_ZNK4teku12Conversation5StackEv");

std::string Evaluate1_0(std::string_view text, const Options1_0& options, TextEncoding* written) noexcept {
  Options o;
  o.encoding = options.encoding;
  // 1.0 took the text as the program takes its first argument.
  o.help_options = true;
  return Evaluate(text, o, written);
}

void ConstructConversation1_0(Conversation* self, const Options1_0& options) noexcept {
  Options o;
  o.encoding = options.encoding;
  new (self) Conversation(o);
}

void BaseConstructConversation1_0(Conversation* self, const Options1_0& options) noexcept {
  ConstructConversation1_0(self, options);
}

std::vector<Extended> Stack1_0(const Conversation* self) noexcept {
  std::vector<Extended> values;
  std::vector<Value> exact = self->Stack();
  try {
    values.reserve(exact.size());
    for (const Value& v : exact) values.push_back(FromValue(v));
  } catch (...) {
    values = std::vector<Extended>();
  }
  return values;
}

}  // namespace teku

#endif
