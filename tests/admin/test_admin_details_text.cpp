// The texts of schedule files made the HTML of the app's text fields and back: outside HTML
// cleaned to what the fields show and never passed through raw; the Markdown that conference
// systems write made paragraphs, line breaks, links and emphasis; the Markdown an export writes
// read back to exactly the HTML it came from; abstract and description put together.
#include "DetailsText.h"
#include "HtmlCheck.h"
#include "HtmlCleaner.h"
#include "MarkdownText.h"

#include <QTest>

// Each table pairs a text with its exact result. Beyond comparing, the tests hold the conversions
// to laws: cleaned HTML has no problems left and does not change when cleaned again, and exported
// text reads back to the HTML it came from.
class TestAdminDetailsText : public QObject {
    Q_OBJECT

private slots:
    void cleaning_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("cleaned");
        // What is allowed passes unchanged, including capital tags, named references and the form
        // "<br/>". The cleaner does not rewrite markup that needs no change.
        QTest::newRow("clean HTML stays as written")
            << "<P>Tom &amp; Jerry&rsquo;s <b>bold</b> <I>it</I><br/>next</P><ul><li>one</li></ul>"
            << "<P>Tom &amp; Jerry&rsquo;s <b>bold</b> <I>it</I><br/>next</P><ul><li>one</li></ul>";
        QTest::newRow("a script goes with its content") << "<p>Hi</p><script>alert('x')</script><p>there</p>"
                                                        << "<p>Hi</p><p>there</p>";
        // The title's "T" goes too, since the head is dropped with its content, while the html and
        // body tags go and leave theirs.
        QTest::newRow("a style sheet and a document's head go")
            << "<html><head><title>T</title><style>p{}</style></head><body><p>Text</p></body></html>"
            << "<p>Text</p>";
        // The opposite of a script: only the tags go, because the words between them are meant to
        // be read.
        QTest::newRow("an unknown tag goes, its text stays") << "<section><p>In <mark>it</mark></p></section>"
                                                             << "<p>In it</p>";
        QTest::newRow("a handler and a style go from a kept tag")
            << "<p onclick=\"steal()\" style=\"font-size:90px\" class=\"x\">Text</p>"
            << "<p>Text</p>";
        QTest::newRow("a web link stays") << "<a href=\"https://example.invalid/a?b=1&amp;c=2\">site</a>"
                                          << "<a href=\"https://example.invalid/a?b=1&amp;c=2\">site</a>";
        // In the second link "&#115;" stands for "s". References have to be decoded before the
        // address is judged, or this spelling would get through. The tag stays and loses only its
        // address.
        QTest::newRow("a script's address goes from a link")
            << "<a href=\"javascript:alert(1)\">x</a><a href=\"java&#115;cript:alert(1)\">y</a>"
            << "<a>x</a><a>y</a>";
        // A tag that loses an attribute is written anew, which is why the kept address comes out
        // in double quotes.
        QTest::newRow("a link's other attributes go")
            << "<a href='mailto:team@example.invalid' target=_blank>mail</a>"
            << "<a href=\"mailto:team@example.invalid\">mail</a>";
        // An image without its address would show nothing, so an outside one goes whole. The
        // package picture keeps its address and its alternative text.
        QTest::newRow("an image from outside goes, a package picture stays")
            << "<img src=\"http://x.invalid/t.png\"><img src=\"badges/star.svg\" alt=\"star\" "
               "onerror=\"x()\">"
            << "<img src=\"badges/star.svg\" alt=\"star\">";
        QTest::newRow("a comment goes") << "<p>A<!-- hidden --> B</p>"
                                        << "<p>A B</p>";
        // A comment without an end reaches to the end of the text, so whatever follows its start
        // is dropped.
        QTest::newRow("an unended comment goes with the rest") << "<p>A</p><!-- B"
                                                               << "<p>A</p>";
        // With no ">" there is no tag, so the "<" is escaped and the words stay readable.
        QTest::newRow("a tag left open is text") << "<p>Cut off <b"
                                                 << "<p>Cut off &lt;b";
        QTest::newRow("a lone '<' is text") << "a < b and <3"
                                            << "a &lt; b and &lt;3";
        // Only the "<" is escaped; the ">" can stay, as it opens nothing by itself.
        QTest::newRow("a document type is text") << "<!DOCTYPE html><p>x</p>"
                                                 << "&lt;!DOCTYPE html><p>x</p>";
        // The content of a textarea is a value for the form and goes with it. A button's label is
        // ordinary text, so "Go" stays when its tag is removed.
        QTest::newRow("a form's fields go with their content")
            << "<form><textarea>secret</textarea><input value=\"v\"><button>Go</button></form>"
            << "Go";
        QTest::newRow("a table keeps its spans")
            << "<table border=1><tr><td colspan=\"2\" width=\"9\">x</td></tr></table>"
            << "<table><tr><td colspan=\"2\">x</td></tr></table>";
        QTest::newRow("an end tag with more in it") << "<p>x</p foo>"
                                                    << "<p>x</p>";
    }

    // What comes out is shown by the fields as it is, and cleaning it again changes nothing.
    void cleaning() {
        QFETCH(QString, html);
        QFETCH(QString, cleaned);
        const QString out = cleanHtml(html);
        QCOMPARE(out, cleaned);
        QCOMPARE(htmlProblems(out), QStringList());
        // Cleaning twice must equal cleaning once. An escaped "&lt;" may not become "&amp;lt;" on
        // the second pass.
        QCOMPARE(cleanHtml(out), out);
    }

    void markdown_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        QTest::newRow("paragraphs") << "One.\n\nTwo."
                                    << "<p>One.</p><p>Two.</p>";
        // "\r\n" and a lone "\r" both end a line, and a line holding only blanks still parts two
        // paragraphs.
        QTest::newRow("blank lines with blanks in them, carriage returns")
            << "One.\r\n  \r\nTwo.\rstill two"
            << "<p>One.</p><p>Two.<br>still two</p>";
        // A single line end becomes a visible break here, where common Markdown would join the two
        // lines.
        QTest::newRow("a line break") << "Line one\nline two"
                                      << "<p>Line one<br>line two</p>";
        QTest::newRow("emphasis and strong") << "*it* _it_ **bold** __bold__ *a **b** c*"
                                             << "<p><i>it</i> <i>it</i> <b>bold</b> <b>bold</b> <i>a "
                                                "<b>b</b> c</i></p>";
        // A mark followed by a blank opens nothing, and an underscore inside a word is part of the
        // word, so names like snake_case_name survive.
        QTest::newRow("marks that open nothing") << "2 * 3 * 4, snake_case_name, * star, **"
                                                 << "<p>2 * 3 * 4, snake_case_name, * star, **</p>";
        QTest::newRow("a link")
            << "See [the site](https://example.invalid/x?a=1&b=2)."
            << "<p>See <a href=\"https://example.invalid/x?a=1&amp;b=2\">the site</a>.</p>";
        // An address that may not be linked leaves the whole construct as text, so the reader
        // still sees what was written.
        QTest::newRow("a link to a script is text") << "[x](javascript:alert(1))"
                                                    << "<p>[x](javascript:alert(1))</p>";
        // The full stop after the bare address ends the sentence and stays out of the link. The
        // form in angle brackets shows its address with the "mailto:" in front.
        QTest::newRow("bare addresses")
            << "Go to https://example.invalid/a. Or <mailto:a@example.invalid>."
            << "<p>Go to <a href=\"https://example.invalid/a\">https://example.invalid/"
               "a</a>. Or <a href=\"mailto:a@example.invalid\">mailto:a@example."
               "invalid</a>.</p>";
        // An indented line continues its item after a break. Changing the mark from "-" to "*"
        // does not start a second list.
        QTest::newRow("a list")
            << "Intro:\n\n- one\n- two\n  more of two\n* three"
            << "<p>Intro:</p><ul><li>one</li><li>two<br>more of two</li><li>three</li></ul>";
        QTest::newRow("a numbered list") << "1. first\n2. second"
                                         << "<ol><li>first</li><li>second</li></ol>";
        QTest::newRow("HTML in Markdown is text") << "Use <script>x</script> & <b>"
                                                  << "<p>Use &lt;script>x&lt;/script> &amp; &lt;b></p>";
        // A "&" that begins a reference is left alone, while the one in "AT&T" is escaped.
        QTest::newRow("references stay") << "Caf&eacute; &#8217; &#x2019; &amp; AT&T"
                                         << "<p>Caf&eacute; &#8217; &#x2019; &amp; AT&amp;T</p>";
        // A backslash is taken away only before a mark it protects. Before the letter r it stays,
        // because the two characters "\r" are the app's own paragraph mark.
        QTest::newRow("backslashes keep marks") << "\\*not\\* \\_this\\_ \\[x\\] back\\\\slash \\r stays"
                                                << "<p>*not* _this_ [x] back\\slash \\r stays</p>";
        QTest::newRow("nothing") << " \n \n"
                                 << "";
    }

    void markdown() {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        QCOMPARE(markdownToHtml(markdown), html);
        QCOMPARE(htmlProblems(markdownToHtml(markdown)), QStringList());
    }

    // The Markdown an export writes reads back as the HTML it came from; HTML that Markdown cannot
    // give back exactly has none.
    void markdownOfHtml_data() {
        // Rows with a null Markdown are HTML that would come back changed, so the export has to
        // refuse it rather than write something close.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("markdown"); // null: none
        // Stars, brackets and underscores in the text are escaped, or reading back would take them
        // for markup. The second line of an item is written without an indent and still belongs to
        // it.
        QTest::newRow("paragraphs and a list")
            << "<p>One *star* and [brackets] and "
               "a_b.</p><ul><li>a</li><li>b<br>c</li></ul><ol><li>x</li></ol>"
            << "One \\*star\\* and \\[brackets\\] and a\\_b.\n\n- a\n- b\nc\n\n1. x";
        QTest::newRow("emphasis, a link, a line break")
            << "<p><i>Hi</i> <b>there</b><br><a href=\"https://example.invalid/?a=1&amp;b=2\">site</a></p>"
            << "*Hi* **there**\n[site](https://example.invalid/?a=1&b=2)";
        // Reading emphasis gives <i>, so <em> would not come back as it was.
        QTest::newRow("emphasis that Markdown reads as another tag") << "<p><em>x</em></p>" << QString();
        QTest::newRow("the app's paragraph mark") << "<p>One.\\rTwo.</p>"
                                                  << "One.\\rTwo.";
        // The escapes keep "- b" and "3. c" as lines of the paragraph; without them they would
        // read as list items.
        QTest::newRow("a line that would read as a list item") << "<p>a<br>- b<br>3. c</p>"
                                                               << "a\n\\- b\n3\\. c";
        QTest::newRow("capital tags") << "<P>x</P>" << QString();
        QTest::newRow("blanks between paragraphs") << "<p>x</p> <p>y</p>" << QString();
        QTest::newRow("a table") << "<table><tr><td>x</td></tr></table>" << QString();
        QTest::newRow("text outside a paragraph") << "plain" << QString();
        // The line feed would come back as a <br>, since that is how a line end is read.
        QTest::newRow("a line feed in the text") << "<p>a\nb</p>" << QString();
        // Reading would turn the bare address into a link that the HTML did not have.
        QTest::newRow("an address in the text") << "<p>see http://example.invalid</p>" << QString();
    }

    void markdownOfHtml() {
        QFETCH(QString, html);
        QFETCH(QString, markdown);
        const std::optional<QString> written = markdownFromHtml(html);
        // A null QString in the table means that no Markdown is expected. An empty one would not
        // do: it would ask for a result that is empty.
        QCOMPARE(written.has_value(), !markdown.isNull());
        if (written) {
            QCOMPARE(*written, markdown);
            // The rule that matters to an export: whatever Markdown is written must give exactly
            // the HTML it was made from.
            QCOMPARE(markdownToHtml(*written), html);
        }
    }

    void details_data() {
        QTest::addColumn<QString>("abstract");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("details");
        QTest::newRow("both") << "Short."
                              << "Long **text**."
                              << "<p>Short.</p><p>Long <b>text</b>.</p>";
        QTest::newRow("the abstract alone") << "  Short.  "
                                            << ""
                                            << "<p>Short.</p>";
        // A description that holds HTML is taken as HTML, so its tags are kept and not escaped as
        // they would be in Markdown.
        QTest::newRow("the description alone") << ""
                                               << "<p>HTML <b>here</b></p>"
                                               << "<p>HTML <b>here</b></p>";
        // Some sources repeat the abstract at the head of the description. It must then appear
        // once, not twice.
        QTest::newRow("a description that begins with its abstract") << "Short."
                                                                     << "Short.\n\nAnd more."
                                                                     << "<p>Short.</p><p>And more.</p>";
        QTest::newRow("HTML that comes in is cleaned")
            << ""
            << "<div onmouseover=\"x()\">Hi<script>x()</script></div>"
            << "<div>Hi</div>";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }

    void details() {
        QFETCH(QString, abstract);
        QFETCH(QString, description);
        QFETCH(QString, details);
        QCOMPARE(detailsOf(abstract, description), details);
    }

    // Whatever the details, an export's abstract and description read back as they were, where the
    // details are clean HTML.
    void exportedDetailsReadBack_data() {
        QTest::addColumn<QString>("details");
        // Chosen to strain the split into abstract and description. In "Same." twice, the rule
        // against a repeated abstract could swallow a paragraph; capital tags and blanks between
        // paragraphs have no exact Markdown; and a list or heading first leaves no opening
        // paragraph to take as the abstract.
        for (const char* details : {"", "<p>One.</p>", "<p>One.</p><p>Two.</p><ul><li>x</li></ul>",
                                    "<p>Same.</p><p>Same.</p>", "<P>Capital.</P><p>Small.</p>",
                                    "<p>Blank</p> <p>between.</p>", "<ul><li>A list first</li></ul><p>x</p>",
                                    "<p>Tom &amp; Jerry&rsquo;s</p>", "<h1>A heading</h1><p>x</p>"})
            QTest::addRow("%s", details) << QString::fromUtf8(details);
    }

    void exportedDetailsReadBack() {
        QFETCH(QString, details);
        const ExportedTexts texts = exportedDetails(details);
        // Export has two forms, and both must give back the same HTML: two fields joined again by
        // detailsOf(), and one text read by htmlOfText().
        QCOMPARE(detailsOf(texts.abstract, texts.description), details);
        QCOMPARE(htmlOfText(exportedText(details)), details);
    }

    // Texts that would take a reader of marks time in proportion to their square are read in one
    // pass: a million unmatched marks of each kind.
    void unmatchedMarksAreReadOnce() {
        for (const QString& unit : {QStringLiteral("*a "), QStringLiteral("[a]( "), QStringLiteral("< *<* "),
                                    QStringLiteral("_a "), QStringLiteral("<a \"")}) {
            // Each unit is repeated 200000 times. A reader that searched to the end from each one
            // would take about 20 billion steps, half of 200000 times 200000. The checks below ask
            // only for some output; the time the test takes is what tells.
            const QString text = unit.repeated(200000);
            QVERIFY(!markdownToHtml(text).isEmpty());
            QVERIFY(!cleanHtml(text).isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestAdminDetailsText)
#include "test_admin_details_text.moc"
