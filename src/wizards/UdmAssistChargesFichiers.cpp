/*
 * Writes the extracted charges to three DBF files: services and accounts, activities, and the user
 * export. The methods work in pairs through the shared TabdBase: the creating one opens the table
 * with its structure, and the filling one writes into whichever table was opened last. EcrireDbf
 * wraps the work of both, so a failure is logged with the file's name and raised again. The rows
 * come from LignesDev and LignesDevAct, which must have been filled by an extraction.
 */
#include "UdmAssistCharges.h"

#include <QFileInfo>

namespace {

// An account line whose amounts are all 0 is not written (the budgeted extourne is not looked at).
template <class TLigne> bool LigneVide(const TLigne& ligne) {
    // One non-zero amount is enough to keep the line: charges of 50 fully refunded give a net of
    // 0, but CDMDT and CDRV are both 50, so the line is not empty.
    for (const Montant& montant :
         {ligne.CDMDT, ligne.CDLIQEXT, ligne.CDRV, ligne.CDNET, ligne.CDBUD, ligne.CDNEMP, ligne.CDNEMPEXT})
        if (!montant.estNul())
            return false;
    return true;
}

QString Detail(const QString& fichier) {
    return QStringLiteral(" Fichier ") + fichier + QStringLiteral(" : ");
}

} // namespace

void TdmAssistCharges::CreerFVZAC2_DBF() {
    EcrireDbf(
        Detail(QStringLiteral("FVZAC2.DBF")), QStringLiteral("TdmAssistCharges.CreerFVZAC2_DBF"), [this] {
            // The 5 asks for the fields VZVZ1 to VZVZ5, the same number that the filling loop
            // sets; false gives the service and account fields instead of the activity.
            TabdBase =
                TTableDbf::Creer(CheminDocument(QStringLiteral("FVZAC2.DBF")), StructureDocument(false, 5));
        });
}

void TdmAssistCharges::RemplirFVZAC2_DBF() {
    // The path is read from TabdBase before EcrireDbf is entered, so the table must already have
    // been created.
    EcrireDbf(Detail(QFileInfo(TabdBase->Chemin()).fileName()),
              QStringLiteral("TdmAssistCharges.RemplirFVZAC2_DBF"), [this] {
                  RemplirDocument(LignesDev, QStringLiteral("TDEP"), LigneVide<TDevCharges>,
                                  [](TEnregistrementDbf& e, const TDevCharges& ligne, const QString& code,
                                     bool extourne, bool total) {
                                      e.Fixer(QStringLiteral("EXT"),
                                              extourne ? QStringLiteral("X") : QString());
                                      e.Fixer(QStringLiteral("VZSERV"), code);
                                      e.Fixer(QStringLiteral("VZNCPT"), ligne.CDNCPT);
                                      // The flag serves as the row index: false picks the ordinary
                                      // amounts, true those on extourne. Refunds do not exist on
                                      // extourne, so the net repeats the gross. A total with
                                      // charges of 150 and a budgeted extourne of 200 gives 150,
                                      // an empty amount, 150, 200 and 50; on an account line the
                                      // fourth is left empty.
                                      const Montant montants[2][5] = {
                                          {ligne.CDMDT, ligne.CDRV, ligne.CDNET, ligne.CDBUD, ligne.CDNEMP},
                                          {ligne.CDLIQEXT, Montant(), ligne.CDLIQEXT,
                                           total ? ligne.CDMDEXT : Montant(), ligne.CDNEMPEXT}};
                                      for (int i = 0; i < 5; ++i)
                                          e.Fixer(QStringLiteral("VZVZ%1").arg(i + 1), montants[extourne][i]);
                                  });
              });
}

void TdmAssistCharges::CreerFVZAC21_DBF() {
    EcrireDbf(
        Detail(QStringLiteral("FVZAC21.DBF")), QStringLiteral("TdmAssistCharges.CreerFVZAC21_DBF"), [this] {
            TabdBase =
                TTableDbf::Creer(CheminDocument(QStringLiteral("FVZAC21.DBF")), StructureDocument(true, 5));
        });
}

void TdmAssistCharges::RemplirFVZAC21_DBF() {
    EcrireDbf(Detail(QFileInfo(TabdBase->Chemin()).fileName()),
              QStringLiteral("TdmAssistCharges.RemplirFVZAC21_DBF"), [this] {
                  RemplirActivites(LignesDevAct, QStringLiteral("TDEP"), LigneVide<TDevChargesAct>,
                                   [](const TDevChargesAct& l) {
                                       // The order must follow that of the ordinary amounts in
                                       // FVZAC2.DBF. The activities' extourne amounts are not
                                       // among the five.
                                       return std::array{l.CDMDT, l.CDRV, l.CDNET, l.CDBUD, l.CDNEMP};
                                   });
              });
}

void TdmAssistCharges::CreerFRDCHxxx_DBF() {
    const QString chemin = CheminExport(QStringLiteral("VZ_Charges"));
    EcrireDbf(Detail(QFileInfo(chemin).fileName()), QStringLiteral("TdmAssistCharges.CreerFRDCHxxx_DBF"),
              [this, &chemin] {
                  QStringList montants;
                  // The export takes its amount fields from NomsMontants, so an amount added to
                  // that array also becomes a column here.
                  for (const char* nom : TDevCharges::NomsMontants)
                      montants << QString::fromLatin1(nom);
                  TabdBase = TTableDbf::Creer(chemin, StructureExport(montants));
              });
}

void TdmAssistCharges::RemplirFRDCHxxx_DBF() {
    EcrireDbf(Detail(QFileInfo(TabdBase->Chemin()).fileName()),
              QStringLiteral("TdmAssistCharges.RemplirFRDCHxxx_DBF"), [this] {
                  RemplirExport(LignesDev, LigneVide<TDevCharges>, [](const TDevCharges& ligne) {
                      std::vector<std::pair<const char*, Montant>> montants;
                      // Name and amount are taken at the same index, which keeps them in step with
                      // the fields created from the same array.
                      for (std::size_t i = 0; i < TDevCharges::Montants.size(); ++i)
                          montants.emplace_back(TDevCharges::NomsMontants[i],
                                                ligne.*TDevCharges::Montants[i]);
                      return montants;
                  });
              });
}
