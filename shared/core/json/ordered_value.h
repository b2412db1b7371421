#pragma once
// JSON values that keep what Qt JSON drops: the order of an object's keys and
// the kind of each number (the integer 1 and the real 1.0 stay apart).
//
// Scalars are plain values. Lists and maps are shared handles, as in a script
// language: copying a `List` or `Map` copies the handle, and a change through
// one handle is seen through every other. `deepCopy` makes an independent tree.
// A default-constructed list or map is a new empty one of its own.
//
// Maps keep insertion order; writing an existing key keeps its place.

#include <QHash>
#include <QString>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace ojson {

class Value;

class List {
public:
    List();
    List(std::initializer_list<Value> values);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    const Value &at(qsizetype i) const;
    Value &operator[](qsizetype i);
    void append(Value v);
    void removeAt(qsizetype i);
    void clear();

    std::vector<Value>::const_iterator begin() const;
    std::vector<Value>::const_iterator end() const;

    // True when both handles name the same list.
    bool sameAs(const List &o) const { return d == o.d; }
    // How many writes this list has taken through any handle (`operator[]` counts as one).
    quint64 writes() const;

private:
    friend class Value;
    friend size_t writeMark(const Value &v);
    struct Data;
    explicit List(std::shared_ptr<Data> data) : d(std::move(data)) {}
    std::shared_ptr<Data> d;
};

class Map {
public:
    using Entry = std::pair<QString, Value>;

    Map();
    Map(std::initializer_list<Entry> entries);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    bool contains(const QString &key) const;
    // The value under `key`, or null when it is missing.
    Value value(const QString &key) const;
    // Sets `key`; a new key goes last, an existing one keeps its place.
    void insert(const QString &key, Value v);
    bool remove(const QString &key);
    void clear();

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool sameAs(const Map &o) const { return d == o.d; }
    // How many writes this map has taken through any handle.
    quint64 writes() const;
    // A number that names this map object for its whole life (handles to one map share it,
    // a copy gets its own); given out in order of first request, never reused.
    quint64 identity() const;

    // One shared empty map that no write reaches: a write through a handle to it first
    // gives that handle a new map of its own, so every other holder still sees it empty.
    // For readers that hand out "the settings, or nothing" without making a map each time.
    static Map frozenEmpty();
    bool isFrozen() const;

private:
    friend class Value;
    friend size_t writeMark(const Value &v);
    struct Data;
    void detachIfFrozen();
    explicit Map(std::shared_ptr<Data> data) : d(std::move(data)) {}
    std::shared_ptr<Data> d;
};

class Value {
public:
    enum class Type : quint8 { Null, Bool, Int, Double, String, List, Map };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_type(Type::Bool) { m_n.b = b; }
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T i) : m_type(Type::Int) { m_n.i = qint64(i); }
    Value(double d) : m_type(Type::Double) { m_n.d = d; }
    Value(const QString &s) : m_type(Type::String), m_s(s) {}
    Value(QString &&s) : m_type(Type::String), m_s(std::move(s)) {}
    Value(const char16_t *s) : m_type(Type::String), m_s(QString::fromUtf16(s)) {}
    Value(List l) : m_type(Type::List), m_ref(std::move(l.d)) {}
    Value(Map o) : m_type(Type::Map), m_ref(std::move(o.d)) {}

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isInt() const { return m_type == Type::Int; }
    bool isDouble() const { return m_type == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return m_type == Type::String; }
    bool isList() const { return m_type == Type::List; }
    bool isMap() const { return m_type == Type::Map; }

    bool toBool() const { return isBool() && m_n.b; }
    qint64 toInt() const { return isInt() ? m_n.i : 0; }
    // Integers converted; anything else 0.
    double toDouble() const { return isDouble() ? m_n.d : (isInt() ? double(m_n.i) : 0.0); }
    QString toString() const { return isString() ? m_s : QString(); }
    // The handle itself for a list or map; a new empty one for anything else.
    List toList() const;
    Map toMap() const;

private:
    friend size_t writeMark(const Value &v);
    Type m_type = Type::Null;
    union {
        bool b;
        qint64 i;
        double d;
    } m_n{};
    QString m_s;
    std::shared_ptr<void> m_ref; // the list or map data
};

inline List Value::toList() const
{
    return isList() ? List(std::static_pointer_cast<List::Data>(m_ref)) : List();
}

inline Map Value::toMap() const
{
    return isMap() ? Map(std::static_pointer_cast<Map::Data>(m_ref)) : Map();
}

// An independent copy: new lists and maps all the way down.
Value deepCopy(const Value &v);

// The text form of a value as the rules quote it: integers "12", reals "12.0" or
// "1e+21", null "null", lists "[1, 2]", maps "{a: 1}", texts as they are.
QString textForm(const Value &v);
// What a person reads for a value: texts as they are, a whole real as the whole number it is
// ("4", never "4.0", which only the rules and the stored documents keep), others their text form.
QString shownText(const Value &v);

} // namespace ojson
