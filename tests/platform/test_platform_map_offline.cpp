// The street map on a device without a network: the network manager the platform hands the map
// fails every tile request at once, and no request reaches even a tile service on this machine.

#include "ScriptedHttpServer.h"
#include "display/Look.h"
#include "display/Stage.h"
#include "display/StreetMap.h"
#include "system/Activity.h"
#include "time/VirtualClock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace platform;

class MapOfflineTest : public QObject {
    Q_OBJECT

private slots:
    void everyTileRequestFailsAtOnceAndNoneLeaves() {
        ScriptedHttpServer server;
        // Before the stage, so that they go after it, with the map it holds.
        Activity activity;
        const Look look;
        VirtualClock clock(QDateTime(QDate(2012, 4, 16), QTime(9, 30)));
        Stage stage(QSize(480, 800));
        const StreetMap::Service service{
            QString("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png?key={key}").arg(server.port()),
            QStringLiteral("Street data: a test"), QString(), 600000, true};
        auto* map = new StreetMap(QStringLiteral("key"), service, clock, stage, activity, look);
        auto* network = map->findChild<QNetworkAccessManager*>();
        QVERIFY(network);
        QList<QNetworkReply::NetworkError> errors;
        connect(network, &QNetworkAccessManager::finished, this,
                [&errors](QNetworkReply* reply) { errors << reply->error(); });
        map->setSize(480, 698);
        map->setCenter(52.5, 13.4);
        map->setZoomLevel(14);
        stage.root().addChild(map);
        // The view's tiles, far sooner than any time limit would end them.
        QTRY_VERIFY(errors.size() >= 4);
        QVERIFY(std::all_of(errors.begin(), errors.end(), [](QNetworkReply::NetworkError e) {
            return e == QNetworkReply::NetworkSessionFailedError;
        }));
        QCOMPARE(server.requests(), QStringList());
    }
};

QTEST_MAIN(MapOfflineTest)
#include "test_platform_map_offline.moc"
