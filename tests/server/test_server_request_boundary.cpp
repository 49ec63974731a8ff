// Where a request ends as the waiting room reads it: a table of requests as clients send them
// and as no client should, each given at once and byte by byte. The fuzz target of the framing
// holds the same reading against the HTTP library's own.
#include "RequestBoundary.h"

#include <QTest>

// ends_data builds the rows through the row helper, and ends checks each of them twice with
// separate RequestBoundary objects: once on growing prefixes, to find the exact byte at which the
// request becomes whole, and once on all bytes together.
class TestServerRequestBoundary : public QObject {
    Q_OBJECT

private slots:
    void ends_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("end"); // where the request is whole; -1 when it never is
        QTest::addColumn<bool>("awaitsContinue");
        // The request, then what follows it (which it must not take in); "(never)" for a request
        // that its bytes never end.
        const auto row = [](const char* name, const QByteArray& request, const QByteArray& after,
                            bool continues) {
            // Worked on the first row: the request is 28 bytes and GET /b follows it, so bytes has
            // 34 and end is 28. With (never), nothing is appended and end is -1.
            const bool never = after == "(never)";
            QTest::newRow(name) << (never ? request : request + after) << (never ? -1 : int(request.size()))
                                << continues;
        };
        const QByteArray get = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
        row("a GET", get, "GET /b", false);
        row("a GET with a length, which the library does not read",
            "GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\n", "hello", false);
        row("a head not ended", "GET / HTTP/1.1\r\nHost: x\r\n", "(never)", false);
        // Two bare line feeds are no blank line here; the head goes on to the carriage return and
        // line feed pairs after Y: b.
        row("a line without its carriage return does not end the head",
            "GET / HTTP/1.1\r\nX: a\n\nY: b\r\n\r\n", "", false);
        row("a POST with its length", "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "POST", false);
        row("a POST short of its length", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nhello", "(never)",
            false);
        row("a length of zero", "PUT / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "x", false);
        row("the first of two lengths", "POST / HTTP/1.1\r\ncontent-length: 2\r\nContent-Length: 9\r\n\r\nab",
            "c", false);
        // Blanks before the digits are skipped and what follows them is ignored, giving 3: abc
        // belongs to the body and d does not.
        row("a length with blanks and a tail", "PATCH / HTTP/1.1\r\nContent-Length:\t 3xyz \t\r\n\r\nabc",
            "d", false);
        row("a name with a blank is another name", "POST / HTTP/1.1\r\nContent-Length : 3\r\n\r\nabc",
            "(never)", false);
        row("a POST without a length ends with the connection", "POST / HTTP/1.1\r\n\r\nabc", "(never)",
            false);
        row("a DELETE without a length has no body", "DELETE / HTTP/1.1\r\n\r\n", "abc", false);
        row("a DELETE with a length", "DELETE / HTTP/1.1\r\nContent-Length: 2\r\n\r\nab", "", false);
        row("chunks", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "POST",
            false);
        // Chunked, here in capitals, wins over the length, which would end the request after the
        // single byte 2. The ;x=y after the chunk size is skipped.
        row("chunks over a length",
            "POST / HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: CHUNKED\r\n\r\n"
            "2;x=y\r\nab\r\n0\r\n\r\n",
            "", false);
        row("chunks short of the last", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
            "(never)", false);
        // The two bytes after ab are taken in the place of the line end, and the request is whole
        // right there, so the last chunk's line is left outside.
        row("a chunk not followed by its line end ends the reading",
            "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabX\n", "0\r\n\r\n", false);
        row("a chunk size that is no number ends the reading",
            "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "", false);
        row("a trailer ends the reading too",
            "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: y\r\n", "\r\n", false);
        row("another coding is read by its length",
            "POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\nContent-Length: 2\r\n\r\nab", "", false);
        row("a length in escapes ends with the connection", "POST / HTTP/1.1\r\nContent-Length: %31\r\n\r\n1",
            "(never)", false);
        row("an announced body asks to continue",
            "POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n", "(never)", true);
        row("no body, nothing to continue", "GET / HTTP/1.1\r\nExpect: 100-continue\r\n\r\n", "", false);
        // The expectation is matched with its exact case, so the capital C asks for nothing.
        row("another expectation", "POST / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 2\r\n\r\n",
            "(never)", false);
        row("words between spaces", "  POST   /  HTTP/1.1 \r\nContent-Length: 1\r\n\r\nx", "", false);
        row("an empty first line", "\r\n\r\n", "", false);
    }

    void ends() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, end);
        QFETCH(bool, awaitsContinue);
        server::RequestBoundary byteByByte;
        int wholeAt = -1;
        bool continues = false;
        for (qsizetype n = 1; n <= bytes.size() && wholeAt < 0; ++n) {
            // update gets all bytes received so far, not just the new one. The loop stops at the
            // first prefix that is whole, so bytes of a following request are never reached.
            byteByByte.update(std::string_view(bytes.constData(), static_cast<std::size_t>(n)));
            // Collected over the prefixes, because the wish to continue may hold for only some of
            // them.
            continues = continues || byteByByte.awaitsContinue();
            if (byteByByte.whole())
                wholeAt = static_cast<int>(n);
        }
        QCOMPARE(wholeAt, end);
        QCOMPARE(continues, awaitsContinue);
        server::RequestBoundary atOnce;
        atOnce.update(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        // whole() gives no position, so this pass compares only whether the request ends at all.
        QCOMPARE(atOnce.whole(), end >= 0);
    }
};

QTEST_GUILESS_MAIN(TestServerRequestBoundary)
#include "test_server_request_boundary.moc"
