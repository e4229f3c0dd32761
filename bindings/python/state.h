// Objects of the module as bytes, for pickle and for the tasks an executor runs elsewhere:
// the structures as they lie in memory, so that only the same build of the module reads
// them back (which a cluster runs on every machine); anything else is refused.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "illumination/feed_pattern.h"
#include "support/options.h"

namespace biflect::python {

// Appends each value's bytes exactly as they lie in memory, so only a reader of the same layout
// and byte order can take them back; text goes as a 64-bit length followed by its characters.
struct TaskWriter {
    std::string bytes;
    template <typename T>
    void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void putText(const std::string& text) {
        put(std::uint64_t(text.size()));
        bytes += text;
    }
};

// Holds a reference to the bytes, so the string must outlive the reader; `at` is the read position
// and never passes `bytes.size()`.
struct TaskReader {
    const std::string& bytes;
    std::size_t at = 0;
    [[noreturn]] static void refuse() {
        throw support::UsageError("not a task or pickle of this build of the module biflect");
    }
    template <typename T>
    T take() {
        static_assert(std::is_trivially_copyable_v<T>);
        // Comparing the remaining count rather than `at + sizeof(T)` cannot overflow, because `at`
        // never exceeds the size.
        if (bytes.size() - at < sizeof(T)) refuse();
        T value;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return value;
    }
    std::string takeText() {
        const std::uint64_t size = take<std::uint64_t>();
        // The length comes from the data itself, so a length that is too large, such as 2^63,
        // throws here instead of reading past the end.
        if (bytes.size() - at < size) refuse();
        std::string text = bytes.substr(at, std::size_t(size));
        at += std::size_t(size);
        return text;
    }
    void expect(const char* header) {
        if (takeText() != header) refuse();
    }
    // Leftover bytes also throw, so input written with a different layout is not accepted just
    // because its prefix parses.
    void end() const {
        if (at != bytes.size()) refuse();
    }
};

// Tag byte 0 means no feed, 1 CosQFeed, 2 GaussianFeed and 3 TabulatedFeed; takeFeedModel must
// read the same tags in the same order.
inline void putFeedModel(TaskWriter& out, const std::optional<FeedModel>& feed) {
    if (!feed) {
        out.put(std::uint8_t(0));
    } else if (const auto* c = std::get_if<CosQFeed>(&*feed)) {
        out.put(std::uint8_t(1));
        out.put(*c);
    } else if (const auto* g = std::get_if<GaussianFeed>(&*feed)) {
        out.put(std::uint8_t(2));
        out.put(*g);
    } else {
        const TabulatedFeed& t = std::get<TabulatedFeed>(*feed);
        out.put(std::uint8_t(3));
        // Writes the table itself rather than its shared pointer, so put requires FeedPatternTable
        // to be trivially copyable.
        out.put(*t.table);
        out.putText(t.source);
    }
}

inline std::optional<FeedModel> takeFeedModel(TaskReader& in) {
    switch (in.take<std::uint8_t>()) {
        case 0:
            return std::nullopt;
        case 1:
            return in.take<CosQFeed>();
        case 2:
            return in.take<GaussianFeed>();
        case 3: {
            auto table = std::make_shared<const FeedPatternTable>(in.take<FeedPatternTable>());
            return TabulatedFeed{table, in.takeText()};
        }
    }
    // Any other tag throws, so the function never returns without a value.
    TaskReader::refuse();
}

}  // namespace biflect::python
