#include "Annee.h"
#include "Familles.h"

namespace {

// The annex budget's board has deliberated on the year; the college 0690003C has not entered its
// settings yet (the signatures dialog warns and does not open there).
const QString BudgetAnnexe = QStringLiteral("0690004D");
const QString CollegeSansParametres = QStringLiteral("0690003C");

} // namespace

void genererSignatures(Annee& annee) {
    // After the year-end accounts are written: an establishment without one updates nothing.
    int rang = 0;
    for (const Etablissement& e : annee.etablissements) {
        ++rang;
        const QString id = QStringLiteral("'") + e.id + QStringLiteral("'");
        if (e.id == CollegeSansParametres) {
            annee.sortie.instruction(QStringLiteral("UPDATE kelm2016.ORDANELS SET CAUTIONNEMENT = 0,"
                                                    " DATE_NOMINATION_COMPTABLE = NULL"
                                                    " WHERE ETABLISSEMENT_ID = %1;")
                                         .arg(id));
            continue;
        }
        // The deposits of the agency's establishments, the agent's nomination as the establishments record
        // it.
        const QString cautionnement =
            e.agence ? QStringLiteral("12500.00") : QStringLiteral("%1.50").arg(4500 + 250 * rang);
        annee.sortie.instruction(QStringLiteral("UPDATE kelm2016.ORDANELS SET CAUTIONNEMENT = %1,"
                                                " DATE_NOMINATION_COMPTABLE = '2012-09-01'"
                                                " WHERE ETABLISSEMENT_ID = %2;")
                                     .arg(cautionnement, id));
    }
    annee.sortie.instruction(QStringLiteral("UPDATE kelm2016.ORDANELS SET DELIBERATION_CA = '2017-03-02',"
                                            " NOM_PRESIDENT_CA = 'M. Alain Rocher'"
                                            " WHERE ETABLISSEMENT_ID = '%1';")
                                 .arg(BudgetAnnexe));
}
