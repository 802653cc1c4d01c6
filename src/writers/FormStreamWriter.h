// Composes binary form streams from their meaning, for the tests, the benchmarks, the fuzz
// targets' seeds and the sample stream, so that each reads as what it means.
//
//   FormStreamWriter w;
//   w.Signature().Object("TMainForm", "MainForm")
//       .Property("Left").Int(35)
//       .EndList()                      // properties
//       .EndList();                     // children
//   std::vector<std::uint8_t> bytes = w.Bytes();
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::test {

class FormStreamWriter {
public:
    enum Tag : std::uint8_t {
        End = 0,
        List = 1,
        Int8 = 2,
        Int16 = 3,
        Int32 = 4,
        Extended = 5,
        String = 6,
        Ident = 7,
        False = 8,
        True = 9,
        Binary = 10,
        Set = 11,
        LongString = 12,
        Nil = 13,
        Collection = 14,
        // The kinds of later class-library versions.
        Single = 15,
        Currency = 16,
        Date = 17,
        WideString = 18,
        Int64 = 19,
        Utf8String = 20,
        Double = 21,
    };

    // Some room up front also keeps g++ 12 from a false out-of-bounds warning on the first
    // bytes written into an empty vector.
    FormStreamWriter() { FBytes.reserve(256); }

    FormStreamWriter& Signature() { return Raw("TPF0"); }

    // An object record: optional prefix byte (0xF0 | flags), child position, class, name.
    FormStreamWriter& Object(std::string_view className, std::string_view name) {
        return ShortString(className).ShortString(name);
    }
    FormStreamWriter& PrefixedObject(std::uint8_t flags, std::string_view className,
                                     std::string_view name) {
        return Byte(0xF0 | flags).Object(className, name);
    }
    FormStreamWriter& PositionedObject(std::uint8_t flags, std::int32_t childPosition,
                                       std::string_view className, std::string_view name) {
        return Byte(0xF0 | flags | 2).Int(childPosition).Object(className, name);
    }
    FormStreamWriter& Property(std::string_view name) { return ShortString(name); }
    FormStreamWriter& EndList() { return Byte(End); }

    // Integer values in the smallest width that holds them, or in a width of the caller's.
    FormStreamWriter& Int(std::int32_t v) {
        if (v >= -128 && v <= 127)
            return Int8Value(static_cast<std::int8_t>(v));
        if (v >= -32768 && v <= 32767)
            return Int16Value(static_cast<std::int16_t>(v));
        return Int32Value(v);
    }
    FormStreamWriter& Int8Value(std::int8_t v) {
        return Byte(Int8).Byte(static_cast<std::uint8_t>(v));
    }
    FormStreamWriter& Int16Value(std::int16_t v) {
        return Byte(Int16).Le(static_cast<std::uint16_t>(v), 2);
    }
    FormStreamWriter& Int32Value(std::int32_t v) {
        return Byte(Int32).Le(static_cast<std::uint32_t>(v), 4);
    }

    // An extended float given as its sign-and-exponent word and significand.
    FormStreamWriter& Float(std::uint16_t signExponent, std::uint64_t significand) {
        return Byte(Extended).Le(significand, 8).Le(signExponent, 2);
    }
    FormStreamWriter& Str(std::string_view s) { return Byte(String).ShortString(s); }
    FormStreamWriter& LongStr(std::string_view s) {
        Byte(LongString).Le(static_cast<std::uint32_t>(s.size()), 4);
        return Raw(s);
    }
    FormStreamWriter& Identifier(std::string_view s) { return Byte(Ident).ShortString(s); }
    FormStreamWriter& Bool(bool b) { return Byte(b ? True : False); }
    FormStreamWriter& NilValue() { return Byte(Nil); }
    // A binary value's tag and count, with the data (if any) left to the caller.
    FormStreamWriter& BinaryCount(std::int32_t count) {
        return Byte(Binary).Le(static_cast<std::uint32_t>(count), 4);
    }
    // A long string's tag and length, with the text (if any) left to the caller.
    FormStreamWriter& LongStrLength(std::int32_t length) {
        return Byte(LongString).Le(static_cast<std::uint32_t>(length), 4);
    }
    FormStreamWriter& BinaryValue(const std::vector<std::uint8_t>& data) {
        Byte(Binary).Le(static_cast<std::uint32_t>(data.size()), 4);
        FBytes.insert(FBytes.end(), data.begin(), data.end());
        return *this;
    }
    FormStreamWriter& SetValue(std::initializer_list<std::string_view> members) {
        Byte(Set);
        for (auto m : members)
            ShortString(m);
        return Byte(End);
    }
    // Values of the later kinds; the floats given as their bit patterns.
    FormStreamWriter& SingleValue(std::uint32_t bits) { return Byte(Single).Le(bits, 4); }
    FormStreamWriter& DoubleValue(std::uint64_t bits) { return Byte(Double).Le(bits, 8); }
    FormStreamWriter& DateValue(std::uint64_t bits) { return Byte(Date).Le(bits, 8); }
    FormStreamWriter& CurrencyValue(std::int64_t v) {
        return Byte(Currency).Le(static_cast<std::uint64_t>(v), 8);
    }
    FormStreamWriter& Int64Value(std::int64_t v) {
        return Byte(Int64).Le(static_cast<std::uint64_t>(v), 8);
    }
    FormStreamWriter& WideStr(std::u16string_view s) {
        Byte(WideString).Le(static_cast<std::uint32_t>(s.size()), 4);
        for (const char16_t unit : s)
            Le(unit, 2);
        return *this;
    }
    FormStreamWriter& Utf8Str(std::string_view s) {
        Byte(Utf8String).Le(static_cast<std::uint32_t>(s.size()), 4);
        return Raw(s);
    }

    // Lists and collections: open, add values or items, then EndList().
    FormStreamWriter& BeginList() { return Byte(List); }
    FormStreamWriter& BeginCollection() { return Byte(Collection); }
    FormStreamWriter& Item() { return Byte(List); }
    FormStreamWriter& IndexedItem(std::int32_t index) { return Int(index).Byte(List); }

    // Raw pieces, for the cases where the exact bytes are the point.
    FormStreamWriter& Byte(std::uint8_t b) {
        FBytes.push_back(b);
        return *this;
    }
    FormStreamWriter& Bytes(std::initializer_list<std::uint8_t> bytes) {
        FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    FormStreamWriter& Raw(std::string_view s) {
        FBytes.insert(FBytes.end(), s.begin(), s.end());
        return *this;
    }
    // Bytes given as hexadecimal pairs, blanks between them ignored: Hex("0C FF FF FF FF").
    FormStreamWriter& Hex(std::string_view digits) {
        const auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (digits[i] == ' ')
                continue;
            Byte(static_cast<std::uint8_t>(nibble(digits[i]) << 4 | nibble(digits[i + 1])));
            ++i;
        }
        return *this;
    }
    FormStreamWriter& ShortString(std::string_view s) {
        Byte(static_cast<std::uint8_t>(s.size()));
        return Raw(s);
    }
    FormStreamWriter& Le(std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            FBytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }

    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
    std::string Text() const { return std::string(FBytes.begin(), FBytes.end()); }

private:
    std::vector<std::uint8_t> FBytes;
};

} // namespace vorlith::test
