/*
 * Tests ModelMapper::fill, which copies named JSON members into typed fields through a table of
 * name and field-pointer pairs, together with its number and list helpers. A field keeps its
 * default when its member is missing, null or of a kind it cannot take. Numbers fill text fields
 * with all their digits, numeric texts fill number fields, and numbers past 64 bits are held at
 * the limit.
 */
#include "platform/core/ModelMapper.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Text that does not parse to an object gives an empty object.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// A record with every kind of field, "id" renamed to `ID`.
struct Record {
    std::optional<QString> name;
    QString code = "kept";
    qint64 ID = -1;
    std::optional<qint64> count;
    std::optional<double> lat;
    bool flag = false;
    QJsonObject extra;
    QJsonArray list;

    static Record fromJson(const QJsonObject& o)
    {
        Record r;
        // The JSON key "id" fills the field ID; every other key fills the field of the same name.
        ModelMapper::fill(o, {{"name", &r.name}, {"code", &r.code}, {"id", &r.ID}, {"count", &r.count},
                              {"lat", &r.lat}, {"flag", &r.flag}, {"extra", &r.extra}, {"list", &r.list}});
        return r;
    }
};

}  // namespace

TEST(ModelMapperTest, NumbersBecomeTextsWithEveryDigit)
{
    struct Case {
        const char* json;
        const char* text;
    };
    // No exponent and no lost digits: 1e20 becomes twenty-one digits, true becomes "1", and a
    // string is taken as it stands.
    const Case cases[] = {
        {"12345678", "12345678"},
        {"1234567890123", "1234567890123"},
        {"7.5", "7.5"},
        {"0.1", "0.1"},
        {"-3", "-3"},
        {"1e20", "100000000000000000000"},
        {"0.0000001", "0.0000001"},
        {"true", "1"},
        {"\"12\"", "12"},
    };
    for (const Case& c : cases) {
        const QJsonObject object = json(QByteArray("{\"name\":") + c.json + "}");
        EXPECT_EQ(Record::fromJson(object).name, QString(c.text)) << c.json;
    }
}

TEST(ModelMapperTest, MissingNullAndWrongTypesLeaveFieldsUnset)
{
    // Every member is present but of a kind its field cannot take, so each field must keep its
    // default.
    const Record empty = Record::fromJson(json(R"({"name":null,"code":{"a":1},"id":"abc","count":[1],"lat":"north","flag":"x","extra":[],"list":{}})"));
    EXPECT_FALSE(empty.name.has_value());
    EXPECT_EQ(empty.code, "kept");
    EXPECT_EQ(empty.ID, -1);
    EXPECT_FALSE(empty.count.has_value());
    EXPECT_FALSE(empty.lat.has_value());
    EXPECT_FALSE(empty.flag);
    EXPECT_TRUE(empty.extra.isEmpty());
    EXPECT_TRUE(empty.list.isEmpty());

    const Record none = Record::fromJson(QJsonObject());
    EXPECT_FALSE(none.name.has_value());
    EXPECT_EQ(none.code, "kept");
}

TEST(ModelMapperTest, NumericTextsAndNumbersFillNumberFields)
{
    // count 12.9 is truncated to 12, lat is read from text with surrounding spaces, and flag "1"
    // counts as true.
    const Record r = Record::fromJson(json(R"({"id":"9007199254740993","count":12.9,"lat":" 31.25 ","flag":"1","extra":{"k":2},"list":[1,2]})"));
    EXPECT_EQ(r.ID, 9007199254740993LL);  // past double precision, read from the text exactly
    EXPECT_EQ(r.count, 12);
    EXPECT_DOUBLE_EQ(r.lat.value(), 31.25);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.extra.value("k").toInt(), 2);
    EXPECT_EQ(r.list.size(), 2);

    // Too large for 64 bits: held at the largest rather than wrapped. Not finite: unset.
    const Record huge = Record::fromJson(json(R"({"id":1e30,"count":"-1e30"})"));
    EXPECT_EQ(huge.ID, std::numeric_limits<qint64>::max());
    EXPECT_EQ(huge.count, -std::numeric_limits<qint64>::max());
    EXPECT_FALSE(ModelMapper::number(QJsonValue("inf")).has_value());
}

TEST(ModelMapperTest, ListsTakeOnlyObjectsOfAnArray)
{
    // A text, an object and an undefined value give no records; from an array only the object
    // elements become records, in array order.
    EXPECT_TRUE(ModelMapper::list<Record>(QJsonValue("rows")).isEmpty());
    EXPECT_TRUE(ModelMapper::list<Record>(json(R"({"name":"a"})")).isEmpty());
    EXPECT_TRUE(ModelMapper::list<Record>(QJsonValue()).isEmpty());
    const auto records = ModelMapper::list<Record>(QJsonDocument::fromJson(R"([{"name":"a"},3,null,{"name":"b"}])").array());
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].name, QString("a"));
    EXPECT_EQ(records[1].name, QString("b"));
}
