/*
 * Translates between photo file names and 1-based picture positions through one constant array.
 * Both functions depend on its order, so moving an entry changes which picture a name gets; a new
 * name belongs at the end, with kPhotoPlaceholder moved beyond it.
 */
#include "SpeakerPhotoTable.h"

#include <array>

namespace {

// In the order of the picture sets: 43 in alphabetical order, then three added later.
const std::array<const char*, 46> kPhotos = {
    "Aditi-Kulkarni.png",  "Anders-Holmqvist.png", "Bilal-Haddad.png",         "Bongani-Dlamini.png",
    "Carmen-Vidal.png",    "Daniel-Okonkwo.png",   "Dmitri-Sorokin.png",       "Elif-Yildirim.png",
    "Emeka-Adeyemi.png",   "Farah-Qureshi.png",    "Freya-Lindqvist.png",      "Gabriel-Moreau.png",
    "Hana-Takeda.png",     "Hiroshi-Matsuda.png",  "Ines-Castillo-Mora.png",   "Isabela-Duarte.png",
    "Jakob-Brenner.png",   "Jasmine-Tan.png",      "Konstantin-Vasilenko.png", "Kwame-Asante.png",
    "Laila-Farouk.png",    "Lucas-Pereira.png",    "Maya-Goldberg.png",        "Minseo-Park.png",
    "Nadia-Petrova.png",   "Niamh-Gallagher.png",  "Olusegun-Bakare.png",      "Omar-Said.png",
    "Paulo-Mendes.png",    "Quentin-Laborde.png",  "Rania-Mansour.png",        "Ravi-Subramanian.png",
    "Sofia-Marchetti.png", "Soren-Kjaer.png",      "Tariq-Bashir.png",         "Thandiwe-Mokoena.png",
    "Tomasz-Wielgosz.png", "Uma-Venkatesan.png",   "Valentina-Greco.png",      "Xiaowen-Liu.png",
    "Yasmin-Ortega.png",   "Zainab-Idris.png",     "Zofia-Nowicka.png",        "Amara-Nwosu.png",
    "Mateo-Rinaldi.png",   "Camille-Dufresne.png",
};

} // namespace

int getPhotoIndex(const QString& photo) {
    for (std::size_t p = 0; p < kPhotos.size(); ++p) {
        // Index 0 becomes position 1 and index 45 becomes 46, just below the placeholder's 47.
        if (photo == QLatin1String(kPhotos[p]))
            return static_cast<int>(p) + 1;
    }
    return kPhotoPlaceholder;
}

QString speakerPhotoName(int position) {
    // The range is checked before the array is read. The placeholder's position has no name, so a
    // text that getPhotoIndex did not find does not come back from here.
    return position >= 1 && position <= static_cast<int>(kPhotos.size())
               ? QString::fromLatin1(kPhotos[position - 1])
               : QString();
}
