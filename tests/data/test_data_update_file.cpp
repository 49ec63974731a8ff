// Reading the conference data server's two files: XML values, the time stamp, and the
// statements an update element calls for.

#include "UpdateFile.h"

#include <QTest>

using platform::SqlValue;

namespace {

// The pointer leads into s.params and is valid only as long as the statement is. A name that is
// not bound gives nullptr.
const SqlValue* param(const UpdateStatement& s, const char* name) {
    for (const auto& [key, value] : s.params) {
        if (key == QLatin1String(name))
            return &value;
    }
    return nullptr;
}

// XML that does not parse gives an empty element, so a mistake in a test's XML shows up as missing
// children and not as a parse error.
XmlElement element(const QString& xml) {
    const auto parsed = parseXml(xml.toUtf8());
    return parsed ? *parsed : XmlElement();
}

} // namespace

class UpdateFileTest : public QObject {
    Q_OBJECT

private slots:
    void values() {
        const XmlElement root = element("<updates><session><title>Offline &amp; "
                                        "Online</title><details><p>One</p> and <b a=\"1\">two</b></details>"
                                        "<room/></session></updates>");
        const XmlElement* session = root.child("session");
        QVERIFY(session);
        QCOMPARE(session->childValue("title"), QString("Offline & Online"));
        // A value that contains elements comes back as markup, its own tag included, while the
        // title above, being text alone, comes back with &amp; decoded.
        QCOMPARE(session->childValue("details"),
                 QString("<details><p>One</p> and <b a=\"1\">two</b></details>"));
        // An empty element and a missing one both compare equal to QString(), so a caller cannot
        // tell them apart by this value.
        QCOMPARE(session->childValue("room"), QString());
        QCOMPARE(session->childValue("missing"), QString());
        QVERIFY(!parseXml("<updates><session></updates>"));
        QVERIFY(!parseXml("<html>Service unavailable"));
        QVERIFY(!parseXml(""));
    }

    void timeStamp_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime t(QDate(2012, 4, 15), QTime(10, 30, 5));
        QTest::newRow("date and time") << "<t><timestamp>2012-04-15 10:30:05</timestamp></t>" << t;
        // The first three parts of the date and of the time count; the extra -9, :1 and UTC are
        // ignored.
        QTest::newRow("any root name, extra parts")
            << "<check><timestamp>2012-04-15-9 10:30:05:1 UTC</timestamp></check>" << t;
        // A date without a time gives no stamp at all, not midnight. The invalid QDateTime stands
        // for that in the expected column.
        QTest::newRow("only a date") << "<t><timestamp>2012-04-15</timestamp></t>" << QDateTime();
        QTest::newRow("no timestamp") << "<t><time>2012-04-15 10:30:05</time></t>" << QDateTime();
    }
    void timeStamp() {
        QFETCH(QString, xml);
        QFETCH(QDateTime, expected);
        const auto stamp = serverTimeStamp(element(xml));
        QCOMPARE(stamp.has_value(), expected.isValid());
        if (stamp)
            QCOMPARE(*stamp, expected);
    }

    // Parts beyond any int are read without overflow; such a stamp is no later than the one applied.
    void aStampOfNumbersBeyondAnyDateCallsForNoUpdate_data() {
        QTest::addColumn<QString>("stamp");
        QTest::newRow("year") << "205555555555555512-04-14 08:00:00";
        QTest::newRow("month") << "2012-99999999999-14 08:00:00";
        QTest::newRow("second") << "2012-04-14 08:00:1e300";
        // This is minus 2 to the power of 32, whose low 32 bits are zero: cut down to an int it
        // would pass for minute 0.
        QTest::newRow("minute below") << "2012-04-14 08:-4294967296:00";
    }
    void aStampOfNumbersBeyondAnyDateCallsForNoUpdate() {
        QFETCH(QString, stamp);
        const auto read = serverTimeStamp(element("<t><timestamp>" + stamp + "</timestamp></t>"));
        // Unlike a stamp without a time, one with absurd numbers must still be read; it just must
        // not count as later than the one applied.
        if (!read)
            QFAIL("the time stamp does not read");
        QVERIFY(!updateNeeded(QDateTime(QDate(2012, 4, 14), QTime(18, 0)), *read));
    }

    void whenAnUpdateIsNeeded() {
        const QDateTime server(QDate(2012, 4, 14), QTime(18, 0));
        // With nothing applied yet an update is always due. Otherwise the server's stamp must be
        // strictly later, so equal stamps call for none.
        QVERIFY(updateNeeded(std::nullopt, server));
        QVERIFY(updateNeeded(server.addSecs(-1), server));
        QVERIFY(!updateNeeded(server, server));
        QVERIFY(!updateNeeded(server.addSecs(1), server));
    }

    void statements() {
        // The speaker, speakerCount and track are left out, and endPos is not a number, to show
        // what is bound in such cases.
        const XmlElement s =
            element("<session><action>add</action><sessionID>1065</sessionID><room>112</room>"
                    "<title>New</title><displayOrder>2.5</displayOrder><endPos>x</endPos></session>");
        QCOMPARE(actionOf(s), UpdateAction::Add);
        const UpdateStatement insert = sessionInsert(s);
        QVERIFY(insert.text.startsWith("INSERT INTO sessions (sessionID, time, day"));
        QCOMPARE(param(insert, ":sessionID")->type, SqlValue::Type::Integer);
        QCOMPARE(param(insert, ":sessionID")->integer, 1065);
        // The room consists of digits but is bound as text, unlike sessionID.
        QCOMPARE(param(insert, ":room")->text, QString("112"));
        QCOMPARE(param(insert, ":room")->type, SqlValue::Type::Text);
        // A missing count is bound as 0 and a missing speaker as empty text, whereas the
        // unreadable endPos becomes null.
        QCOMPARE(param(insert, ":speakerCount")->integer, 0);
        QCOMPARE(param(insert, ":speaker")->text, QString());
        QCOMPARE(param(insert, ":favorite")->integer, 0);
        QCOMPARE(param(insert, ":displayOrder")->real, 2.5);
        QVERIFY(param(insert, ":endPos")->isNull());
        const UpdateStatement update = sessionUpdate(s);
        // The insert sets favorite to 0; the update leaves the column out, so the value already
        // stored survives it.
        QVERIFY(!update.text.contains("favorite"));
        QCOMPARE(param(update, ":track")->text, QString());
        QCOMPARE(sessionDelete(s).params.size(), 1);
        // The statement is a temporary that lives to the end of the comparison, long enough for
        // the pointer that param returns.
        QCOMPARE(param(speakerInsert(element("<speakerData><speaker_id>77</speaker_id></speakerData>")),
                       ":speaker_id")
                     ->integer,
                 77);
        // The action is matched with its case: "Update" is not "update" and falls to Other, as
        // does an element without an action.
        QCOMPARE(actionOf(element("<session><action>Update</action></session>")), UpdateAction::Other);
        QCOMPARE(actionOf(element("<session/>")), UpdateAction::Other);
    }
};

QTEST_APPLESS_MAIN(UpdateFileTest)
#include "test_data_update_file.moc"
