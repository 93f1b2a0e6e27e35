/*
 * Turns a run's pointer input into line-based text and back, holding it in between as a map from
 * frame number to events. Recording goes through AddFrame, then Save, which writes what ToText
 * builds; playback goes through Load and Parse, then asks EventsOf and DeltaTimeOf frame by frame.
 * The map's ascending keys make ToText write frames in the order Parse insists on. A failed write
 * comes back as an error value, while unreadable or malformed input is thrown as
 * std::runtime_error.
 */
#include "app/InputRecording.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/AtomicFile.h"
#include "platform/core/FloatText.h"

namespace {

// ToText writes this and Parse compares the whole first line with it, so even a trailing space
// there is refused.
constexpr std::string_view kMagic = "quillo-input 1";
// 256 shifted left by 20 is 268,435,456 bytes. Load checks it before allocating a buffer of the
// file's size.
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

/// The whole word as a number, as std::from_chars reads it.
template <class T>
bool ParseNumber(std::string_view word, T& value) {
#ifndef __cpp_lib_to_chars
    if constexpr (std::is_floating_point_v<T>) {
        // A standard library without floating-point from_chars (the browser build's): strtod in the
        // C locale (the program sets no other), refusing what from_chars refuses and strtod takes.
        if (word.empty() || word.front() == '+' || word.find_first_of("xX \t\n") != std::string_view::npos)
            return false;
        // The word is a view into a longer line with no terminator of its own, and strtof and
        // strtod need one, hence the copy.
        const std::string text(word);
        char* end = nullptr;
        // strtof and strtod set errno on a range error but never reset it, so an older ERANGE
        // would make a good number fail.
        errno = 0;
        const T parsed = std::is_same_v<T, float> ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
        // Parsing must reach the end of the word: "1.5abc" stops at the 'a' and is refused.
        if (end != text.c_str() + text.size() || errno == ERANGE) return false;
        value = parsed;
        return true;
    } else
#endif
    {
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars succeeds on a leading number, so "12x" gives 12 with end at the 'x'; the
        // second test refuses it.
        return ec == std::errc() && end == word.data() + word.size();
    }
}

// These words must stay the ones Parse compares against, or saved recordings no longer load.
const char* KindName(PointerFeed::Event::Kind kind) {
    switch (kind) {
        case PointerFeed::Event::Kind::Press: return "press";
        case PointerFeed::Event::Kind::Move: return "move";
        case PointerFeed::Event::Kind::Release: return "release";
    }
    return "move";
}

/// The words of one line, read in order; each read throws with the line's place.
class LineReader {
public:
    // Splits at spaces only; a tab stays part of its word. The words are views into the line, so
    // the text behind it must outlive the reader.
    LineReader(std::string_view line, std::string place) : place_(std::move(place)) {
        for (std::size_t i = 0; i < line.size();) {
            while (i < line.size() && line[i] == ' ') ++i;
            std::size_t end = line.find(' ', i);
            if (end == std::string_view::npos) end = line.size();
            // Trailing spaces leave i at the end of the line with nothing to cut. Skipping that
            // empty piece lets an empty Peek mean that no words are left.
            if (end > i) words_.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    std::string_view Word(const char* what) {
        if (next_ >= words_.size()) Fail(std::string("expected ") + what);
        return words_[next_++];
    }
    template <class T>
    T Number(const char* what) {
        const std::string_view word = Word(what);
        T value{};
        if (!ParseNumber(word, value))
            Fail(std::string("expected ") + what + ", got '" + std::string(word.substr(0, 40)) + "'");
        // from_chars accepts "inf" and "nan" as floating-point values, so they have to be turned
        // away here.
        if constexpr (std::is_floating_point_v<T>)
            if (!std::isfinite(value)) Fail(std::string(what) + " is not finite");
        return value;
    }
    // Called after a line's last field, so that surplus words are an error instead of being
    // ignored.
    void End() {
        if (next_ < words_.size()) Fail("unexpected '" + std::string(words_[next_].substr(0, 40)) + "'");
    }
    [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error(place_ + ": " + what); }
    std::string_view Peek() const { return next_ < words_.size() ? words_[next_] : std::string_view{}; }

private:
    std::string place_;
    std::vector<std::string_view> words_;
    std::size_t next_ = 0;
};

}  // namespace

// deltaTime has to be set before the first call: frames that match it and have no events are left
// out, and DeltaTimeOf later answers for them with deltaTime. With 1/60 set, a quiet frame of
// 0.018 s is still stored. A second call for the same frame appends its events.
void InputRecording::AddFrame(std::int64_t frame, float realDeltaTime, std::span<const PointerFeed::Event> events) {
    const bool ownTime = realDeltaTime != deltaTime;
    if (events.empty() && !ownTime) return;
    Frame& entry = frames_[frame];
    if (ownTime) entry.deltaTime = realDeltaTime;
    entry.events.insert(entry.events.end(), events.begin(), events.end());
}

// The span points into the stored frame, so adding events to that frame can invalidate it.
std::span<const PointerFeed::Event> InputRecording::EventsOf(std::int64_t frame) const {
    auto it = frames_.find(frame);
    if (it == frames_.end()) return {};
    return it->second.events;
}

float InputRecording::DeltaTimeOf(std::int64_t frame) const {
    auto it = frames_.find(frame);
    return it != frames_.end() && it->second.deltaTime ? *it->second.deltaTime : deltaTime;
}

std::string InputRecording::ToText() const {
    std::ostringstream out;
    out << kMagic << "\nseed " << seed << "\ndt " << engine::FloatText::Format(deltaTime) << "\nscreen " << screenWidth
        << ' ' << screenHeight << '\n';
    for (const auto& [frame, entry] : frames_) {
        // A frame's own time goes before its events because Parse refuses it after them.
        if (entry.deltaTime) out << frame << " dt " << engine::FloatText::Format(*entry.deltaTime) << '\n';
        for (const PointerFeed::Event& e : entry.events)
            out << frame << ' ' << KindName(e.kind) << ' ' << e.pointerId << ' '
                << engine::FloatText::Format(e.position.x) << ' ' << engine::FloatText::Format(e.position.y) << '\n';
    }
    return out.str();
}

// The first line must be the magic; seed, dt and screen follow in any order, once each, and all
// before the first frame line. Blank lines after the first are skipped but still counted, so
// reported line numbers match the file.
InputRecording InputRecording::Parse(std::string_view text, const std::string& name) {
    InputRecording recording;
    std::int64_t lastFrame = 0;
    int lineNumber = 0;
    bool header[3] = {};
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Steps past the newline; without a final newline this lands beyond the text and ends the
        // loop.
        start = end + 1;
        ++lineNumber;
        // Accepts files with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        LineReader reader(line, name + ":" + std::to_string(lineNumber));
        if (lineNumber == 1) {
            if (line != kMagic)
                reader.Fail("not a pointer recording (the first line must be \"" + std::string(kMagic) + "\")");
            continue;
        }
        const std::string_view first = reader.Peek();
        if (first.empty()) continue;
        if (first == "seed" || first == "dt" || first == "screen") {
            reader.Word("a key");
            const int slot = first == "seed" ? 0 : first == "dt" ? 1 : 2;
            if (!recording.frames_.empty()) reader.Fail("'" + std::string(first) + "' after the first frame");
            if (header[slot]) reader.Fail("'" + std::string(first) + "' given twice");
            header[slot] = true;
            if (slot == 0) {
                recording.seed = reader.Number<std::uint64_t>("a seed");
            } else if (slot == 1) {
                recording.deltaTime = reader.Number<float>("a frame time");
                if (!(recording.deltaTime > 0)) reader.Fail("the frame time must be positive");
            } else {
                recording.screenWidth = reader.Number<int>("a screen width");
                recording.screenHeight = reader.Number<int>("a screen height");
                if (recording.screenWidth < 1 || recording.screenHeight < 1 || recording.screenWidth > 16384 ||
                    recording.screenHeight > 16384)
                    reader.Fail("the screen size must be 1 to 16384 pixels a side");
            }
            reader.End();
            continue;
        }
        if (!(header[0] && header[1] && header[2])) reader.Fail("a frame before the seed, dt and screen lines");
        const std::int64_t frame = reader.Number<std::int64_t>("a frame number");
        if (frame < 1) reader.Fail("frame numbers start at 1");
        // Equal numbers pass, since a frame has one line per event.
        if (frame < lastFrame)
            reader.Fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame));
        lastFrame = frame;
        const std::string_view kind = reader.Word("press, move, release or dt");
        // Later lines of the same frame get the same entry back and append to it.
        Frame& entry = recording.frames_[frame];
        if (kind == "dt") {
            if (entry.deltaTime || !entry.events.empty())
                reader.Fail("the frame time of frame " + std::to_string(frame) + " must come first, once");
            const float dt = reader.Number<float>("a frame time");
            // Zero is allowed for a single frame, unlike the dt line of the header.
            if (!(dt >= 0)) reader.Fail("a frame time cannot be negative");
            entry.deltaTime = dt;
        } else {
            PointerFeed::Event e;
            if (kind == "press") {
                e.kind = PointerFeed::Event::Kind::Press;
            } else if (kind == "move") {
                e.kind = PointerFeed::Event::Kind::Move;
            } else if (kind == "release") {
                e.kind = PointerFeed::Event::Kind::Release;
            } else {
                reader.Fail("expected press, move, release or dt, got '" + std::string(kind.substr(0, 40)) + "'");
            }
            e.pointerId = reader.Number<int>("a pointer id");
            e.position.x = reader.Number<float>("an x position");
            e.position.y = reader.Number<float>("a y position");
            entry.events.push_back(e);
        }
        reader.End();
    }
    if (lineNumber == 0) throw std::runtime_error(name + ": empty, not a pointer recording");
    // Reached when the text ends before any frame line; a complete header with no frames is a
    // valid recording.
    if (!(header[0] && header[1] && header[2]))
        throw std::runtime_error(name + ": the seed, dt and screen lines are missing");
    return recording;
}

std::optional<engine::Error> InputRecording::Save(const std::filesystem::path& file) const {
    const std::string text = ToText();
    return engine::AtomicFile::Write(file, std::as_bytes(std::span(text.data(), text.size())));
}

InputRecording InputRecording::Load(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw std::runtime_error(file.string() + ": cannot be read: " + ec.message());
    if (size > kMaxFileBytes)
        throw std::runtime_error(file.string() + ": " + std::to_string(size) + " bytes, too large for a recording");
    // Binary mode keeps the bytes read in step with the size measured above.
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size)))
        throw std::runtime_error(file.string() + ": cannot be read");
    return Parse(text, file.string());
}
