// The four command lines of the house (the guide, the stand-in server, the organisers' tool and
// the robustness harness's tools) refuse the same mistakes alike: the same one line on standard
// error, after the program's name, and exit status 2, with nothing else written.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Program {
    const char* name; // as its messages begin
    QString binary;
    QStringList command; // the words before the options (a subcommand)
    QString valued;      // one of its options that takes a value
    bool takesArguments; // whether words that are no option belong on its line
};

QList<Program> programs() {
    return {
        {"quillon-guide", qEnvironmentVariable("QUILLON_APP"), {}, "--storage", false},
        {"quillon-server", qEnvironmentVariable("QUILLON_SERVER"), {}, "--data-dir", false},
        {"quillon-admin import", QStringLiteral(QUILLON_ADMIN), {"import"}, "--out", true},
        {"quillon-admin report", QStringLiteral(QUILLON_ADMIN), {"report"}, "--survey-db", false},
        {"quillon-random-input", QStringLiteral(QUILLON_RANDOM_INPUT), {}, "--out", false},
        {"quillon-kills", QStringLiteral(QUILLON_KILLS), {}, "--seed", false},
    };
}

// One mistake: the words that make it, with V standing for the program's option with a value,
// and the message that tells it.
struct Mistake {
    const char* name;
    QStringList words;
    QString message;
    bool aboutArguments = false; // only for programs that take no arguments
};

const QList<Mistake> kMistakes = {
    {"an unknown option", {"--frobnicate"}, "unknown option '--frobnicate' (see --help)"},
    {"an unknown option with a value", {"--colour=blue"}, "unknown option '--colour' (see --help)"},
    {"a long name after one dash", {"-help"}, "unknown option '-help' (see --help)"},
    {"an unknown letter", {"-x"}, "unknown option '-x' (see --help)"},
    {"an option given twice", {"V", "one", "V", "two"}, "V is given twice"},
    {"a flag given twice", {"--help", "-h"}, "--help is given twice"},
    {"a value missing at the end", {"V"}, "V needs a value"},
    {"an empty value", {"V="}, "V needs a value, not an empty text"},
    {"the next option in place of the value",
     {"V", "--help"},
     "V needs a value, not '--help', which starts with --"},
    {"an option after = in place of the value",
     {"V=--help"},
     "V needs a value, not '--help', which starts with --"},
    {"a value for a flag", {"--help=yes"}, "--help takes no value, not '--help=yes'"},
    {"the first mistake of the line", {"--frobnicate", "V"}, "unknown option '--frobnicate' (see --help)"},
    {"a word where none belongs", {"extra"}, "takes no argument 'extra' (see --help)", true},
    {"a word after --", {"--", "extra"}, "takes no argument 'extra' (see --help)", true},
};

} // namespace

class TestCommandLines : public QObject {
    Q_OBJECT

private slots:
    void refusedAlike_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        for (const Program& program : programs()) {
            for (const Mistake& mistake : kMistakes) {
                if (mistake.aboutArguments && program.takesArguments)
                    continue;
                QStringList words;
                for (const QString& word : mistake.words)
                    words << QString(word).replace(QLatin1String("V"), program.valued);
                QTest::addRow("%s: %s", program.name, mistake.name)
                    << QString(program.name) << program.binary << program.command + words
                    << QString(mistake.message).replace(QLatin1String("V"), program.valued);
            }
        }
    }

    void refusedAlike() {
        QFETCH(QString, name);
        QFETCH(QString, binary);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir scratch;
        QProcess process;
        process.setWorkingDirectory(scratch.path());
        process.start(binary, arguments);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 name + QStringLiteral(": ") + message + '\n');
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QVERIFY(QDir(scratch.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommandLines)
#include "test_command_lines.moc"
