// JSON records: one field list per record type gives it writing (in field order), tolerant reading
// and parsing with a nesting limit. Enumerations get name <-> value tables the same way.
// Thread safety: all functions are pure over their arguments; records are plain values.
//
//   struct Pawn {
//       int pawnId = 0;
//       int currentIndex = -1;
//       JSON_FIELDS(Pawn, pawnId, currentIndex)
//   };
//   std::string text = pawn.ToJson();                    // {"pawnId":0,"currentIndex":-1}
//   std::optional<Pawn> back = Pawn::FromJson(text, &error);
//
// Reading rules (shared by every record):
//  - a key fills the field of the same name; when no field has exactly that name, the field whose
//    name differs only in letter case (an exact key always wins over a case-folded one);
//  - unknown keys are ignored, missing keys and values of the wrong type leave the field as it was;
//  - a number fills a text field as its decimal text (5 -> "5", 2.5 -> "2.5"); null gives a Text
//    no value (and a plain std::string "");
//  - a numeric string fills a number field ("12" -> 12); an integer field takes a floating value
//    only when it is whole and in range (12.0 -> 12; 2.5 and 1e30 are refused, never truncated);
//  - a bool takes true/false, the numbers 0/1 and the strings "true"/"false";
//  - an enumeration takes its integer value, a numeric string or a member name declared with
//    JSON_ENUM (exact, then ignoring case);
//  - a list or array takes a JSON array (an element of the wrong type becomes a default element;
//    a std::array keeps its size: extra elements are ignored, missing ones keep their value);
//  - a std::optional takes null as "no value".
// Computed values are plain const member functions: they are neither written nor read.
//
// Failures (malformed JSON, nesting deeper than MaxDepth, a top level that is not an object) come
// back as an empty optional with a message; no exception leaves these functions.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/json_writer.h"
#include "engine/json/text.h"

namespace Kelmir::Engine::Json {

// Deepest nesting of arrays and objects that Parse accepts.
inline constexpr int MaxDepth = 64;

// Parses JSON text. Fails (empty result, message in `error`) on malformed text, invalid UTF-8 in
// strings, or nesting deeper than MaxDepth. Never throws.
std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr);

template <class T>
struct EnumMember {
    T value;
    std::string_view name;
};

namespace Detail {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Index of the name equal to `key` (or equal ignoring case), names.size() when none.
std::size_t FindName(std::span<const std::string_view> names, std::string_view key);
std::size_t FindNameIgnoreCase(std::span<const std::string_view> names, std::string_view key);

bool ReadSigned(const nlohmann::json& value, std::int64_t& out);
bool ReadUnsigned(const nlohmann::json& value, std::uint64_t& out);
bool ReadDouble(const nlohmann::json& value, double& out);
bool ReadBool(const nlohmann::json& value, bool& out);
enum class TextValue { Refused, Null, Value };
TextValue ReadText(const nlohmann::json& value, std::string& out);

constexpr std::size_t CountNames(std::string_view list) {
    bool any = false;
    std::size_t commas = 0;
    for (char c : list) {
        if (c == ',')
            ++commas;
        else if (c != ' ')
            any = true;
    }
    return any ? commas + 1 : 0;
}

// Splits the stringised argument list of a declaration macro ("a, b, c") into names.
template <std::size_t N>
constexpr std::array<std::string_view, N> SplitNames(std::string_view list) {
    std::array<std::string_view, N> names{};
    std::size_t index = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= list.size() && index < N; ++i) {
        if (i == list.size() || list[i] == ',') {
            std::string_view name = list.substr(start, i - start);
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            names[index++] = name;
            start = i + 1;
        }
    }
    return names;
}

template <std::size_t A, std::size_t B>
constexpr std::array<std::string_view, A + B> ConcatNames(const std::array<std::string_view, A>& a,
                                                          const std::array<std::string_view, B>& b) {
    std::array<std::string_view, A + B> all{};
    for (std::size_t i = 0; i < A; ++i) all[i] = a[i];
    for (std::size_t i = 0; i < B; ++i) all[A + i] = b[i];
    return all;
}

template <class E, std::size_t N>
constexpr std::array<EnumMember<E>, N> MakeEnumMembers(const std::array<E, N>& values,
                                                       std::string_view list) {
    const auto names = SplitNames<N>(list);
    std::array<EnumMember<E>, N> members{};
    for (std::size_t i = 0; i < N; ++i) members[i] = {values[i], names[i]};
    return members;
}

}  // namespace Detail

// A type declared with JSON_FIELDS / JSON_FIELDS_DERIVED.
template <class T>
concept Record = requires(T& record, const T& constRecord, const nlohmann::json& value, Writer& writer) {
    { record.ReadJson(value) } -> std::same_as<bool>;
    constRecord.WriteJson(writer);
};

// An enumeration declared with JSON_ENUM.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    JsonEnumMembers(E{});
};

// The writing policy of a record type: JSON_WRITE_POLICY(Rest) in the record (or in a base record)
// makes Rest its default; otherwise Socket.
template <class T>
constexpr Policy DefaultPolicy() {
    if constexpr (requires { T::JsonWritePolicy; }) {
        return T::JsonWritePolicy;
    } else {
        return Policy::Socket;
    }
}

// Name of a declared enumeration value, "" when the value has no member.
template <NamedEnum E>
std::string_view EnumName(E value) {
    static constexpr auto members = JsonEnumMembers(E{});
    for (const auto& member : members)
        if (member.value == value) return member.name;
    return {};
}

// The member with this name (exact first, then ignoring letter case).
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    static constexpr auto members = JsonEnumMembers(E{});
    for (const auto& member : members)
        if (member.name == name) return member.value;
    for (const auto& member : members)
        if (Detail::EqualsIgnoreCase(member.name, name)) return member.value;
    return std::nullopt;
}

// Codec<T>: how one field type is read (false = refused, the target keeps its value) and written.
template <class T>
struct Codec;

template <>
struct Codec<bool> {
    static bool Read(const nlohmann::json& value, bool& out) { return Detail::ReadBool(value, out); }
    static void Write(Writer& writer, bool value) { writer.Bool(value); }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Codec<T> {
    static bool Read(const nlohmann::json& value, T& out) {
        if constexpr (std::is_signed_v<T>) {
            std::int64_t number = 0;
            if (!Detail::ReadSigned(value, number)) return false;
            if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
                return false;
            out = static_cast<T>(number);
        } else {
            std::uint64_t number = 0;
            if (!Detail::ReadUnsigned(value, number)) return false;
            if (number > std::numeric_limits<T>::max()) return false;
            out = static_cast<T>(number);
        }
        return true;
    }
    static void Write(Writer& writer, T value) {
        if constexpr (std::is_signed_v<T>)
            writer.Int(value);
        else
            writer.UInt(value);
    }
};

template <std::floating_point T>
struct Codec<T> {
    static bool Read(const nlohmann::json& value, T& out) {
        double number = 0;
        if (!Detail::ReadDouble(value, number)) return false;
        if (number > std::numeric_limits<T>::max() || number < std::numeric_limits<T>::lowest()) return false;
        out = static_cast<T>(number);
        return true;
    }
    static void Write(Writer& writer, T value) {
        if constexpr (std::is_same_v<T, float>)
            writer.Float(value);
        else
            writer.Double(static_cast<double>(value));
    }
};

template <>
struct Codec<Text> {
    static bool Read(const nlohmann::json& value, Text& out) {
        std::string text;
        switch (Detail::ReadText(value, text)) {
            case Detail::TextValue::Refused:
                return false;
            case Detail::TextValue::Null:
                out.Reset();
                return true;
            case Detail::TextValue::Value:
                out = std::move(text);
                return true;
        }
        return false;
    }
    static void Write(Writer& writer, const Text& value) {
        if (value.IsNull() && writer.GetPolicy() == Policy::Socket)
            writer.Null();
        else
            writer.String(value.str());
    }
};

template <>
struct Codec<std::string> {
    static bool Read(const nlohmann::json& value, std::string& out) {
        std::string text;
        switch (Detail::ReadText(value, text)) {
            case Detail::TextValue::Refused:
                return false;
            case Detail::TextValue::Null:
                out.clear();
                return true;
            case Detail::TextValue::Value:
                out = std::move(text);
                return true;
        }
        return false;
    }
    static void Write(Writer& writer, const std::string& value) { writer.String(value); }
};

// An optional text follows the text rules: null on the socket, "" in REST requests.
template <>
struct Codec<std::optional<std::string>> {
    static bool Read(const nlohmann::json& value, std::optional<std::string>& out) {
        std::string text;
        switch (Detail::ReadText(value, text)) {
            case Detail::TextValue::Refused:
                return false;
            case Detail::TextValue::Null:
                out.reset();
                return true;
            case Detail::TextValue::Value:
                out = std::move(text);
                return true;
        }
        return false;
    }
    static void Write(Writer& writer, const std::optional<std::string>& value) {
        if (!value && writer.GetPolicy() == Policy::Socket)
            writer.Null();
        else
            writer.String(value ? *value : std::string_view());
    }
};

template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    using Underlying = std::underlying_type_t<E>;
    static bool Read(const nlohmann::json& value, E& out) {
        if constexpr (NamedEnum<E>) {
            if (value.is_string()) {
                if (auto member = EnumFromName<E>(value.get_ref<const std::string&>())) {
                    out = *member;
                    return true;
                }
            }
        }
        Underlying number{};
        if (!Codec<Underlying>::Read(value, number)) return false;
        out = static_cast<E>(number);
        return true;
    }
    static void Write(Writer& writer, E value) {
        Codec<Underlying>::Write(writer, static_cast<Underlying>(value));
    }
};

template <Record T>
struct Codec<T> {
    static bool Read(const nlohmann::json& value, T& out) { return out.ReadJson(value); }
    static void Write(Writer& writer, const T& value) { value.WriteJson(writer); }
};

template <class T, class Allocator>
struct Codec<std::vector<T, Allocator>> {
    static bool Read(const nlohmann::json& value, std::vector<T, Allocator>& out) {
        if (!value.is_array()) return false;
        std::vector<T, Allocator> items;
        items.reserve(value.size());
        for (const auto& element : value) {
            T item{};
            Codec<T>::Read(element, item);
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
    static void Write(Writer& writer, const std::vector<T, Allocator>& value) {
        writer.BeginArray();
        for (const auto& item : value) Codec<T>::Write(writer, item);
        writer.EndArray();
    }
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static bool Read(const nlohmann::json& value, std::array<T, N>& out) {
        if (!value.is_array()) return false;
        std::size_t index = 0;
        for (const auto& element : value) {
            if (index == N) break;
            Codec<T>::Read(element, out[index++]);
        }
        return true;
    }
    static void Write(Writer& writer, const std::array<T, N>& value) {
        writer.BeginArray();
        for (const auto& item : value) Codec<T>::Write(writer, item);
        writer.EndArray();
    }
};

template <class T, class Compare, class Allocator>
struct Codec<std::map<std::string, T, Compare, Allocator>> {
    using Map = std::map<std::string, T, Compare, Allocator>;
    static bool Read(const nlohmann::json& value, Map& out) {
        if (!value.is_object()) return false;
        Map items;
        for (auto it = value.begin(); it != value.end(); ++it) {
            T item{};
            if (Codec<T>::Read(it.value(), item)) items.emplace(it.key(), std::move(item));
        }
        out = std::move(items);
        return true;
    }
    static void Write(Writer& writer, const Map& value) {
        writer.BeginObject();
        for (const auto& [key, item] : value) {
            writer.Key(key);
            Codec<T>::Write(writer, item);
        }
        writer.EndObject();
    }
};

template <class T>
struct Codec<std::optional<T>> {
    static bool Read(const nlohmann::json& value, std::optional<T>& out) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        T item{};
        if (!Codec<T>::Read(value, item)) return false;
        out = std::move(item);
        return true;
    }
    static void Write(Writer& writer, const std::optional<T>& value) {
        if (value)
            Codec<T>::Write(writer, *value);
        else
            writer.Null();
    }
};

// Passed through untouched (a payload whose shape the record leaves open).
template <>
struct Codec<nlohmann::json> {
    static bool Read(const nlohmann::json& value, nlohmann::json& out) {
        out = value;
        return true;
    }
    static void Write(Writer& writer, const nlohmann::json& value) { writer.Raw(value); }
};

namespace Detail {

template <class Tuple, std::size_t... I>
void ReadAt(const nlohmann::json& value, std::size_t index, Tuple& refs, std::index_sequence<I...>) {
    ((I == index
          ? (void)Codec<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>>::Read(value, std::get<I>(refs))
          : void()),
     ...);
}

template <std::size_t N, class Tuple>
bool ReadFields(const nlohmann::json& value, const std::array<std::string_view, N>& names, Tuple refs) {
    if (!value.is_object()) return false;
    // Case-folded matches wait until every exact key has been seen: an exact key always wins.
    std::array<const nlohmann::json*, N> folded{};
    std::bitset<N> exact;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        std::size_t index = FindName(names, key);
        if (index < N) {
            exact.set(index);
            ReadAt(it.value(), index, refs, std::make_index_sequence<N>{});
            continue;
        }
        index = FindNameIgnoreCase(names, key);
        if (index < N && folded[index] == nullptr) folded[index] = &it.value();
    }
    for (std::size_t index = 0; index < N; ++index)
        if (folded[index] != nullptr && !exact.test(index))
            ReadAt(*folded[index], index, refs, std::make_index_sequence<N>{});
    return true;
}

template <std::size_t N, class Tuple>
void WriteFields(Writer& writer, const std::array<std::string_view, N>& names, const Tuple& refs) {
    writer.BeginObject();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((writer.Key(names[I]),
          Codec<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>>::Write(writer, std::get<I>(refs))),
         ...);
    }
    (std::make_index_sequence<N>{});
    writer.EndObject();
}

void ReportWriteFailure(const char* what);
void SetError(std::string* error, std::string message);

}  // namespace Detail

// Reads an already parsed value into `out` with the rules above; false when its JSON type does not
// fit at all (then `out` is left as it was).
template <class T>
bool ReadValue(const nlohmann::json& value, T& out) {
    try {
        return Codec<T>::Read(value, out);
    } catch (...) {
        return false;
    }
}

// A value of any supported type from JSON text; `error` receives the reason of a failure.
template <class T>
std::optional<T> Read(std::string_view text, std::string* error = nullptr) {
    try {
        std::optional<nlohmann::json> value = Parse(text, error);
        if (!value) return std::nullopt;
        T out{};
        if (!Codec<T>::Read(*value, out)) {
            Detail::SetError(error, std::string("unexpected JSON type at top level: ") + value->type_name());
            return std::nullopt;
        }
        return out;
    } catch (const std::exception& e) {
        Detail::SetError(error, e.what());
    } catch (...) {
        Detail::SetError(error, "unknown failure while reading JSON");
    }
    return std::nullopt;
}

// A value of any supported type from a parsed value; empty when its JSON type does not fit.
template <class T>
std::optional<T> ReadFrom(const nlohmann::json& value) {
    T out{};
    if (!ReadValue(value, out)) return std::nullopt;
    return out;
}

// JSON text of any supported value. Records default to their own policy.
template <class T>
std::string Write(const T& value, Policy policy = DefaultPolicy<T>(), Format format = Format::Compact) {
    std::string out;
    try {
        Writer writer(out, policy, format);
        Codec<T>::Write(writer, value);
    } catch (const std::exception& e) {
        Detail::ReportWriteFailure(e.what());
        out.clear();
    }
    return out;
}

}  // namespace Kelmir::Engine::Json

// The members every record gets. Kept apart so both declaration forms share them.
#define JSON_DETAIL_RECORD_MEMBERS(Type)                                                                   \
    std::string ToJson() const {                                                                           \
        return ::Kelmir::Engine::Json::Write(*this);                                                       \
    }                                                                                                      \
    std::string ToJson(::Kelmir::Engine::Json::Policy jsonPolicy) const {                                  \
        return ::Kelmir::Engine::Json::Write(*this, jsonPolicy);                                           \
    }                                                                                                      \
    std::string ToJsonPretty() const {                                                                     \
        return ::Kelmir::Engine::Json::Write(*this, ::Kelmir::Engine::Json::DefaultPolicy<Type>(),         \
                                             ::Kelmir::Engine::Json::Format::Pretty);                      \
    }                                                                                                      \
    std::string ToJsonPretty(::Kelmir::Engine::Json::Policy jsonPolicy) const {                            \
        return ::Kelmir::Engine::Json::Write(*this, jsonPolicy, ::Kelmir::Engine::Json::Format::Pretty);   \
    }                                                                                                      \
    static std::optional<Type> FromJson(std::string_view jsonText, std::string* jsonError = nullptr) {     \
        return ::Kelmir::Engine::Json::Read<Type>(jsonText, jsonError);                                    \
    }                                                                                                      \
    static std::optional<Type> FromJsonValue(const ::nlohmann::json& jsonValue) {                          \
        return ::Kelmir::Engine::Json::ReadFrom<Type>(jsonValue);                                          \
    }                                                                                                      \
    /* Fills the fields present in `jsonValue` (an object), keeping the others; false if not an object. */ \
    bool ReadJson(const ::nlohmann::json& jsonValue) {                                                     \
        static constexpr auto jsonNames = JsonFieldNames();                                                \
        return ::Kelmir::Engine::Json::Detail::ReadFields(jsonValue, jsonNames, JsonFieldRefs());          \
    }                                                                                                      \
    void WriteJson(::Kelmir::Engine::Json::Writer& jsonWriter) const {                                     \
        static constexpr auto jsonNames = JsonFieldNames();                                                \
        ::Kelmir::Engine::Json::Detail::WriteFields(jsonWriter, jsonNames, JsonFieldRefs());               \
    }

// Inside a record: its fields in wire order. Leaves the access at public.
#define JSON_FIELDS(Type, ...)                                                                        \
public:                                                                                               \
    static constexpr auto JsonFieldNames() {                                                          \
        return ::Kelmir::Engine::Json::Detail::SplitNames<::Kelmir::Engine::Json::Detail::CountNames( \
            #__VA_ARGS__)>(#__VA_ARGS__);                                                             \
    }                                                                                                 \
    auto JsonFieldRefs() {                                                                            \
        return std::tie(__VA_ARGS__);                                                                 \
    }                                                                                                 \
    auto JsonFieldRefs() const {                                                                      \
        return std::tie(__VA_ARGS__);                                                                 \
    }                                                                                                 \
    JSON_DETAIL_RECORD_MEMBERS(Type)

// Inside a record that extends another record: the base's fields come first, then these.
#define JSON_FIELDS_DERIVED(Type, Base, ...)                                                       \
public:                                                                                            \
    static constexpr auto JsonFieldNames() {                                                       \
        return ::Kelmir::Engine::Json::Detail::ConcatNames(                                        \
            Base::JsonFieldNames(),                                                                \
            ::Kelmir::Engine::Json::Detail::SplitNames<::Kelmir::Engine::Json::Detail::CountNames( \
                #__VA_ARGS__)>(#__VA_ARGS__));                                                     \
    }                                                                                              \
    auto JsonFieldRefs() {                                                                         \
        return std::tuple_cat(Base::JsonFieldRefs(), std::tie(__VA_ARGS__));                       \
    }                                                                                              \
    auto JsonFieldRefs() const {                                                                   \
        return std::tuple_cat(Base::JsonFieldRefs(), std::tie(__VA_ARGS__));                       \
    }                                                                                              \
    JSON_DETAIL_RECORD_MEMBERS(Type)

// Inside a record: makes `Which` (Socket or Rest) the record's default writing policy. Records that
// extend it inherit the choice.
#define JSON_WRITE_POLICY(Which) \
    static constexpr ::Kelmir::Engine::Json::Policy JsonWritePolicy = ::Kelmir::Engine::Json::Policy::Which;

// At namespace scope after an enumeration: lists its members so they can be read by name.
#define JSON_ENUM(Enum, ...)                                                                                 \
    [[maybe_unused]] constexpr auto JsonEnumMembers(Enum) {                                                  \
        using enum Enum;                                                                                     \
        return ::Kelmir::Engine::Json::Detail::MakeEnumMembers<Enum>(std::array{__VA_ARGS__}, #__VA_ARGS__); \
    }
