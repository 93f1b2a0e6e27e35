/*
 * Writes a JSON value as compact text but stops soon after the text passes the limit, then trims
 * it and adds dots. Append lets the text run over the limit on purpose, as that is how Format
 * knows something was left out.
 */
#include "platform/core/JsonPreview.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

std::string Quoted(const std::string& text, std::size_t limit) {
    // One byte past the limit is kept so that a long string still counts as too long. The cut may
    // split a UTF-8 character, which the replace handler accepts where the default one would
    // throw.
    return nlohmann::json(text.substr(0, limit + 1)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Each level writes a bracket before it descends, so the recursion is no deeper than the limit.
void Append(const nlohmann::json& value, std::size_t limit, std::string& out) {
    if (out.size() > limit) return;
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            Append(element, limit, out);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            out += Quoted(key, limit);
            out += ':';
            Append(member, limit, out);
        }
        out += '}';
    } else if (value.is_string()) {
        out += Quoted(value.get_ref<const std::string&>(), limit);
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string JsonPreview::Format(const nlohmann::json& value, std::size_t maxChars) {
    std::string out;
    Append(value, maxChars, out);
    if (out.size() > maxChars) {
        // With a limit of 40, longer text is cut to 37 bytes plus the dots.
        out.resize(maxChars > 3 ? maxChars - 3 : 0);
        // Not half a character: drop a cut UTF-8 sequence whole.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        // The loop removed the continuation bytes, so a byte of 0xC0 or above here is the lead
        // byte they belonged to.
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        out += "...";
    }
    return out;
}

}  // namespace engine
