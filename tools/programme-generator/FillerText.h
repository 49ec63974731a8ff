#pragma once

#include <QRandomGenerator>
#include <QString>
#include <functional>

// Invented filler for a synthetic programme: names, companies, titles and simple HTML text
// composed from small word lists, so that every text is made up and a seed gives the same
// programme each time.
class FillerText {
public:
    explicit FillerText(quint32 seed);

    // A whole number from 0 to below `bound`.
    int below(int bound);
    // True with the given chance, 0 to 1.
    bool chance(double p);

    QString firstName();
    QString lastName();
    QString company();
    QString jobTitle();
    // A session title of 20 to 80 characters, prefixed as the track's sessions are.
    QString sessionTitle(const QString& track);
    // Paragraphs (and now and then a list) of the given length range, tags included.
    QString sessionDetails(int minLength, int maxLength);
    QString speakerBio(const QString& firstName, const QString& lastName, const QString& jobTitle,
                       const QString& company, int minLength, int maxLength);

private:
    template <std::size_t N> QString pick(const char* const (&words)[N]);
    QString detailSentence();
    QString bioSentence(const QString& firstName);
    QString bulletList();
    QString html(const QString& opening, int minLength, int maxLength, bool withLists,
                 const std::function<QString()>& sentence);

    QRandomGenerator m_random;
};
