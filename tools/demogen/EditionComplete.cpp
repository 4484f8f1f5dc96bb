#include "Annee.h"
#include "Familles.h"

namespace {

// The attachments that go with each document (PIECE_TAVO_ID, count) on the annex budget and on the
// college, as their agents counted them; the others keep the installation's default.
const struct {
    int piece;
    int nombre;
} PiecesJointes[] = {{3, 2}, {4, 3}, {5, 3}, {6, 2}, {8, 2}, {13, 4}, {16, 2}, {20, 5}, {21, 1}, {26, 2}};

// Documents already printed one by one before the complete edition: the annex budget's balance of inactive
// values, head's cover and provisions statement; the college's developments of charges and products and
// its provisions statement.
const struct {
    const char* etablissement;
    int pieces[3];
} Imprimees[] = {{"0690004D", {9, 10, 15}}, {"0690003C", {4, 5, 15}}};

} // namespace

void genererEditionComplete(Annee& annee) {
    // After the year-end accounts are written: an establishment without one updates nothing.
    for (const auto& imprimees : Imprimees) {
        const QString id = QStringLiteral("'%1'").arg(QString::fromLatin1(imprimees.etablissement));
        for (const auto& p : PiecesJointes)
            annee.sortie.instruction(
                QStringLiteral("UPDATE kelm2016.EDITES_PIECES E JOIN kelm2016.ORDANELS O"
                               " ON O.ORDANEL_ID = E.ORDANEL_ID SET E.NB_PJ = %1"
                               " WHERE O.ETABLISSEMENT_ID = %2 AND E.PIECE_TAVO_ID = %3;")
                    .arg(p.nombre)
                    .arg(id)
                    .arg(p.piece));
        annee.sortie.instruction(
            QStringLiteral("UPDATE kelm2016.EDITES_PIECES E JOIN kelm2016.ORDANELS O"
                           " ON O.ORDANEL_ID = E.ORDANEL_ID SET E.EDITEE = 'O'"
                           " WHERE O.ETABLISSEMENT_ID = %1 AND E.PIECE_TAVO_ID IN (%2, %3, %4);")
                .arg(id)
                .arg(imprimees.pieces[0])
                .arg(imprimees.pieces[1])
                .arg(imprimees.pieces[2]));
    }
}
