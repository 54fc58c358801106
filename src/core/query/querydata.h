// What the query cache holds for one query: typed records behind one small interface, so the cache can compare
// answers and write the records' allow-listed members to disk without knowing their types.
#pragma once

#include "records.h"

#include <functional>
#include <memory>
#include <typeinfo>

namespace corvane {

class QueryData;
using QueryDataPtr = std::shared_ptr<const QueryData>;

class QueryData {
public:
    explicit QueryData(bool partial = false) : m_partial(partial) {}
    virtual ~QueryData() = default;
    // The records' own members only, in the providers' names: what may be written to disk.
    virtual QJsonValue toJson() const = 0;
    virtual bool equals(const QueryData& other) const = 0;
    virtual const std::type_info& type() const = 0;
    // The same records, marked as a part of the list the service holds (or as the whole).
    virtual QueryDataPtr marked(bool partial) const = 0;
    // A list cut at a paging cap (or where the service's paging broke off): more exists than is held.
    bool partial() const { return m_partial; }

private:
    bool m_partial;
};
// Turns a stored copy back into records (the same reader as for a provider's answer).
using QueryDecode = std::function<QueryDataPtr(const QJsonValue&)>;

template <class T> class TypedData final : public QueryData {
public:
    explicit TypedData(T v, bool partial = false) : QueryData(partial), value(std::move(v)) {}
    QJsonValue toJson() const override { return record::toJson(value); }
    bool equals(const QueryData& other) const override
    {
        return other.type() == typeid(T) && other.partial() == partial() &&
               static_cast<const TypedData<T>&>(other).value == value;
    }
    const std::type_info& type() const override { return typeid(T); }
    QueryDataPtr marked(bool partial) const override { return std::make_shared<const TypedData<T>>(value, partial); }

    const T value;
};

template <class T> QueryDataPtr makeData(T value, bool partial = false)
{
    return std::make_shared<const TypedData<T>>(std::move(value), partial);
}

template <class T> QueryDecode decoderFor()
{
    return [](const QJsonValue& json) { return makeData(record::fromJson<T>(json)); };
}

// The records held, or none when the query has no data yet (or data of another type).
template <class T> const T* dataIf(const QueryDataPtr& data)
{
    if (!data || data->type() != typeid(T))
        return nullptr;
    return &static_cast<const TypedData<T>&>(*data).value;
}

// The records held, or an empty value.
template <class T> const T& dataOr(const QueryDataPtr& data)
{
    static const T empty{};
    const T* held = dataIf<T>(data);
    return held ? *held : empty;
}

} // namespace corvane
