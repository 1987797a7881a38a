/*
 * Names a parsed simdjson value by its kind for a reader's message, showing numbers and texts in
 * their JSON form.
 */
#include "JsonValueText.h"

#include <nlohmann/json.hpp>

namespace HostSim {

std::string DescribeJsonValue (simdjson::dom::element v)
{
    switch (v.type ()) {
    case simdjson::dom::element_type::NULL_VALUE:
        return "null";
    case simdjson::dom::element_type::BOOL:
        // value_unsafe is used because the switch has already checked the type.
        return v.get_bool ().value_unsafe () ? "true" : "false";
    case simdjson::dom::element_type::INT64:
        return "number " + std::to_string (v.get_int64 ().value_unsafe ());
    case simdjson::dom::element_type::UINT64:
        return "number " + std::to_string (v.get_uint64 ().value_unsafe ());
    case simdjson::dom::element_type::DOUBLE:
        // Doubles are written through nlohmann's dump, giving JSON number text rather than
        // std::to_string's fixed six decimals.
        return "number " + nlohmann::json (v.get_double ().value_unsafe ()).dump ();
    case simdjson::dom::element_type::STRING: {
        const std::string text = nlohmann::json (std::string (v.get_string ().value_unsafe ()))
                                     .dump (-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // A quoted text longer than 40 bytes keeps its first 36 bytes, opening quote included, and
        // ends with "...\"". For example, a 50-byte text becomes 36 + 4 = 40 bytes.
        return "text " + (text.size () > 40 ? text.substr (0, 36) + "...\"" : text);
    }
    case simdjson::dom::element_type::ARRAY:
        return "an array";
    case simdjson::dom::element_type::OBJECT:
        return "an object";
    }
    return "something else";
}

}   // namespace HostSim
