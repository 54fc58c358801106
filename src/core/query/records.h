// Typed provider records: each record lists the members it reads (its allow-list), and this header reads them
// from a provider's JSON and writes them back in the same member names for the stored copy. Reading never
// fails: a missing member, a wrong type or an out-of-range number gives the field's default.
#pragma once

#include "core/timetext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>

namespace corvane {

// A list as a service gave it: every item it holds, or the first ones with `more` set when a paging cap (or paging
// that broke off) left the rest unread. Shown, it must say so: a part is never presented as the whole.
template <class T> struct Listed : QList<T> {
    Listed() = default;
    Listed(QList<T> items, bool more = false) : QList<T>(std::move(items)), more(more) {} // NOLINT: a list is a listing
    bool more = false;
};

template <class T> struct IsListed : std::false_type {};
template <class T> struct IsListed<Listed<T>> : std::true_type {
    using Item = T;
};

namespace record {

// Numbers beyond ±2^53 cannot be exact doubles and no instant or count we read needs them.
inline constexpr double kMaxExact = 9007199254740992.0;

std::optional<qint64> readInteger(const QJsonValue& v);
Instant readInstant(const QJsonValue& v);
QJsonValue writeInstant(const Instant& i);

// How a field's member is read: strictly by type, or a text that may also come as a whole number (ids).
enum class Read { Strict, NumberAsText };

template <class R, class T> struct Field {
    const char* name;
    T R::*member;
    Read read = Read::Strict;
};

template <class R, class T> constexpr Field<R, T> field(const char* name, T R::*member)
{
    return {name, member, Read::Strict};
}
// A text member that some providers send as a number (GitHub ids, numeric ids in feeds).
template <class R> constexpr Field<R, QString> idField(const char* name, QString R::*member)
{
    return {name, member, Read::NumberAsText};
}

template <class T, class = void> struct IsRecord : std::false_type {};
template <class T> struct IsRecord<T, std::void_t<decltype(T::fields())>> : std::true_type {};

// A type that reads and writes itself (for the rare member whose shape the field list cannot say).
template <class T, class = void> struct IsCustom : std::false_type {};
template <class T> struct IsCustom<T, std::void_t<decltype(T::fromJsonValue(QJsonValue()))>> : std::true_type {};

template <class T> struct IsList : std::false_type {};
template <class T> struct IsList<QList<T>> : std::true_type {
    using Item = T;
};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {
    using Item = T;
};

template <class T> T fromJson(const QJsonValue& v, Read read = Read::Strict);
template <class T> QJsonValue toJson(const T& value);

template <class R> R recordFromObject(const QJsonObject& o)
{
    R r{};
    std::apply([&](const auto&... f) { ((r.*(f.member) = fromJson<std::remove_cvref_t<decltype(r.*(f.member))>>(
                                             o.value(QLatin1String(f.name)), f.read)),
                                        ...); },
               R::fields());
    return r;
}

template <class T> bool isAbsent(const T& v)
{
    if constexpr (IsOptional<T>::value)
        return !v.has_value();
    else if constexpr (std::is_same_v<T, Instant>)
        return !v.ms && v.text.isEmpty();
    else
        return false;
}

template <class R> QJsonObject recordToObject(const R& r)
{
    QJsonObject o;
    std::apply([&](const auto&... f) {
        ((isAbsent(r.*(f.member)) ? void() : void(o.insert(QLatin1String(f.name), toJson(r.*(f.member))))), ...);
    }, R::fields());
    return o;
}

template <class T> T integerFromJson(const QJsonValue& v)
{
    const auto n = readInteger(v);
    if (!n)
        return 0;
    if constexpr (std::is_same_v<T, int>)
        return *n > std::numeric_limits<int>::max() || *n < std::numeric_limits<int>::min() ? 0 : int(*n);
    else
        return *n;
}

// A single text counts as a list of one (providers send a recipient either way).
inline QStringList textListFromJson(const QJsonValue& v)
{
    if (v.isString())
        return QStringList{v.toString()};
    QStringList out;
    if (v.isArray())
        for (const QJsonValue& item : v.toArray())
            if (item.isString())
                out.append(item.toString());
    return out;
}

// Whether a present value has the shape an optional's item needs: any other reads as absent, not as the item's
// empty value.
template <class Item> bool fitsOptional(const QJsonValue& v, Read read)
{
    if constexpr (std::is_same_v<Item, QString>)
        return v.isString() || (read == Read::NumberAsText && readInteger(v).has_value());
    else if constexpr (std::is_same_v<Item, bool>)
        return v.isBool();
    else if constexpr (std::is_same_v<Item, qint64> || std::is_same_v<Item, int> || std::is_same_v<Item, double>)
        return v.isDouble() && std::isfinite(v.toDouble()) && (std::is_same_v<Item, double> || readInteger(v).has_value());
    else if constexpr (IsRecord<Item>::value)
        return v.isObject();
    else
        return true;
}

template <class T> T listFromJson(const QJsonValue& v, Read read)
{
    using Item = typename IsList<T>::Item;
    T out;
    if (!v.isArray())
        return out;
    const QJsonArray a = v.toArray();
    out.reserve(a.size());
    for (const QJsonValue& item : a) {
        if constexpr (IsRecord<Item>::value) {
            // An entry that is not an object is no record: left out rather than shown blank.
            if (item.isObject())
                out.append(recordFromObject<Item>(item.toObject()));
        } else {
            out.append(fromJson<Item>(item, read));
        }
    }
    return out;
}

template <class T> T fromJson(const QJsonValue& v, Read read)
{
    if constexpr (std::is_same_v<T, QString>) {
        if (v.isString())
            return v.toString();
        if (read == Read::NumberAsText)
            if (const auto n = readInteger(v))
                return QString::number(*n);
        return {};
    } else if constexpr (std::is_same_v<T, bool>) {
        return v.isBool() && v.toBool();
    } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, int>) {
        return integerFromJson<T>(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : 0.0;
    } else if constexpr (std::is_same_v<T, Instant>) {
        return readInstant(v);
    } else if constexpr (IsCustom<T>::value) {
        return T::fromJsonValue(v);
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return textListFromJson(v);
    } else if constexpr (IsOptional<T>::value) {
        using Item = typename IsOptional<T>::Item;
        if (v.isUndefined() || v.isNull() || !fitsOptional<Item>(v, read))
            return std::nullopt;
        return fromJson<Item>(v, read);
    } else if constexpr (IsList<T>::value) {
        return listFromJson<T>(v, read);
    } else {
        static_assert(IsRecord<T>::value, "unsupported record field type");
        return recordFromObject<T>(v.toObject());
    }
}

template <class T> QJsonValue toJson(const T& value)
{
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool>) {
        return QJsonValue(value);
    } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, int> || std::is_same_v<T, double>) {
        return QJsonValue(double(value));
    } else if constexpr (std::is_same_v<T, Instant>) {
        return writeInstant(value);
    } else if constexpr (IsCustom<T>::value) {
        return value.toJsonValue();
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return QJsonArray::fromStringList(value);
    } else if constexpr (IsOptional<T>::value) {
        return value ? toJson(*value) : QJsonValue(QJsonValue::Null);
    } else if constexpr (IsList<T>::value) {
        QJsonArray a;
        for (const auto& item : value)
            a.append(toJson(item));
        return a;
    } else {
        static_assert(IsRecord<T>::value, "unsupported record field type");
        return recordToObject(value);
    }
}

// A list member of an answer ({"deployments": [...]}), or the answer itself when it is already the list.
QJsonValue listMember(const QJsonValue& answer, const char* member);

} // namespace record
} // namespace corvane
