#pragma once
// The benchmarks' one way to write JSON: objects, arrays, numbers and
// strings, indented so that a run's file reads by eye too. Keys and
// values are written as they come; nesting and commas are kept here.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string_view>
#include <vector>

namespace bench::startup {

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // The next value's name, inside an object.
    void Key(std::string_view key) {
        Separate();
        String(key);
        out_ << ": ";
        afterKey_ = true;
    }

    void Value(double v) {
        Separate();
        // JSON has no NaN or infinity; a sample that could not be taken is null.
        if (!std::isfinite(v)) {
            out_ << "null";
            return;
        }
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, v).ptr;  // shortest exact form
        out_.write(text, end - text);
    }
    void Value(int v) { Value(static_cast<double>(v)); }
    void Value(std::string_view v) {
        Separate();
        String(v);
    }

    // A key and its value.
    template <class T>
    void Field(std::string_view key, const T& value) {
        Key(key);
        Value(value);
    }

private:
    void Open(char bracket) {
        Separate();
        out_ << bracket;
        firsts_.push_back(true);
    }
    void Close(char bracket) {
        const bool empty = firsts_.back();
        firsts_.pop_back();
        if (!empty) NewLine();
        out_ << bracket;
        if (firsts_.empty()) out_ << '\n';
    }
    // A comma before every item but a container's first, and a new line
    // for each; a value after its key stays on the key's line.
    void Separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (firsts_.empty()) return;
        if (!firsts_.back()) out_ << ',';
        firsts_.back() = false;
        NewLine();
    }
    void NewLine() {
        out_ << '\n';
        for (std::size_t i = 0; i < firsts_.size(); ++i) out_ << "  ";
    }
    void String(std::string_view s) {
        out_ << '"';
        for (const char c : s) {
            if (c == '"' || c == '\\') {
                out_ << '\\' << c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out_ << escaped;
            } else {
                out_ << c;
            }
        }
        out_ << '"';
    }

    std::ostream& out_;
    std::vector<bool> firsts_;  // per open container: nothing written in it yet
    bool afterKey_ = false;
};

}  // namespace bench::startup
