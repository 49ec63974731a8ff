#pragma once

#include "Outcome.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The fields of a body encoded as an HTML form encodes them (application/x-www-form-urlencoded):
// name=value pairs joined by '&', '+' for a blank and %XX for any other byte. Fails with the
// reason in one line when the body is not of that form or names a field twice. The reason names
// no value: values may be an attendee's.
using FormFields = std::map<std::string, std::string>;
platform::Outcome<FormFields, std::string> parseFormFields(std::string_view body);

} // namespace server
