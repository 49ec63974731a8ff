#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The words of a description or a biography as the search reads them: the text its HTML shows,
// in UTF-8 as it is stored. Tags go (a tag that starts a block, a line or a cell stands for a
// blank, so that the words on either side stay apart; one that marks up words inside a line,
// such as <b> or <a>, for nothing); comments, declarations and what a script or a style sheet
// holds go with them; character references and the usual named entities become their
// characters (an unknown name stays as written, as the screens show it); the data source's
// paragraph breaks (a backslash and an r) become blanks.
QByteArray searchTextOfHtml(QByteArrayView html);
