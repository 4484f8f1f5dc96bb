/*
 * Writes the rows of the product development to three DBF files: one by service and account, one
 * by activity, and an export that carries the year's and the extourne amounts side by side. Each
 * file takes two calls in order: its Creer method builds the table and leaves it in TabdBase, then
 * its Remplir method fills the table found there. Since TabdBase is shared, the two calls for one
 * file must not be mixed with those for another. The walk over the rows is left to inherited
 * routines, to which this code passes a test for empty rows and a mapping from row to fields.
 */
#include "UdmAssistProduits.h"

#include <QFileInfo>

namespace {

// An account line whose amounts are all 0 is not written; the document files do not look at the extourne
// not realised.
template <class TLigne> bool LigneVide(const TLigne& ligne, bool saufNonRealise) {
    // Walks the row type's own list of member pointers, so an amount added to Montants is tested
    // here without any change. The first amount that is not 0 settles the answer.
    for (Montant TLigne::*montant : TLigne::Montants)
        if (!(saufNonRealise && montant == &TLigne::CDNEMPEXT) && !(ligne.*montant).estNul())
            return false;
    return true;
}

// Fixes the flag so that the test has the one-parameter form passed to the document routines. A
// row whose sole amount is CDNEMPEXT is therefore empty for the documents but not for the export.
template <class TLigne> bool LigneVideDocument(const TLigne& ligne) {
    return LigneVide(ligne, true);
}

QString Detail(const QString& fichier) {
    return QStringLiteral(" Fichier ") + fichier + QStringLiteral(" : ");
}

// A signed realisation difference as the files carry it: a plus-value field and a minus-value field.
std::pair<Montant, Montant> Separer(const Montant& ecart) {
    // Both parts come out positive or 0: -120 gives (0, 120), 75 gives (75, 0), and 0 gives (0,
    // 0).
    return ecart.estNegatif() ? std::pair{Montant(), -ecart} : std::pair{ecart, Montant()};
}

} // namespace

void TdmAssistProduits::CreerFVZAC3_DBF() {
    EcrireDbf(
        Detail(QStringLiteral("FVZAC3.DBF")), QStringLiteral("TdmAssistProduits.CreerFVZAC3_DBF"), [this] {
            TabdBase =
                TTableDbf::Creer(CheminDocument(QStringLiteral("FVZAC3.DBF")), StructureDocument(false, 6));
        });
}

// The totals' realisation differences split by sign; 0 on the account lines.
void TdmAssistProduits::RemplirFVZAC3_DBF() {
    // The label reads TabdBase before EcrireDbf is entered, so the table must already exist at
    // this point.
    EcrireDbf(Detail(QFileInfo(TabdBase->Chemin()).fileName()),
              QStringLiteral("TdmAssistProduits.RemplirFVZAC3_DBF"), [this] {
                  RemplirDocument(
                      LignesDev, QStringLiteral("TREC"), LigneVideDocument<TDevProduits>,
                      [](TEnregistrementDbf& e, const TDevProduits& ligne, const QString& code, bool extourne,
                         bool total) {
                          e.Fixer(QStringLiteral("EXT"), extourne ? QStringLiteral("X") : QString());
                          e.Fixer(QStringLiteral("VZSERV"), code);
                          e.Fixer(QStringLiteral("VZNCPT"), ligne.CDNCPT);
                          // The difference is chosen by kind of row before the split, so both rows
                          // of the table below can share plus and moins.
                          const auto [plus, moins] =
                              Separer(total ? (extourne ? ligne.CDMVALEXT : ligne.CDMVAL) : Montant());
                          // Row 0 holds the year's amounts, row 1 those on extourne, and the
                          // boolean picks the row. Extourne has no cancellations, so its second
                          // field is 0 and its net repeats the gross; CDREXT is given on totals
                          // alone.
                          const Montant montants[2][6] = {
                              {ligne.CDORC, ligne.CDARC, ligne.CDNET, ligne.CDBUD, plus, moins},
                              {ligne.CDORCEXT, Montant(), ligne.CDORCEXT, total ? ligne.CDREXT : Montant(),
                               plus, moins}};
                          for (int i = 0; i < 6; ++i)
                              e.Fixer(QStringLiteral("VZVZ%1").arg(i + 1), montants[extourne][i]);
                      });
              });
}

void TdmAssistProduits::CreerFVZAC31_DBF() {
    EcrireDbf(
        Detail(QStringLiteral("FVZAC31.DBF")), QStringLiteral("TdmAssistProduits.CreerFVZAC31_DBF"), [this] {
            TabdBase =
                TTableDbf::Creer(CheminDocument(QStringLiteral("FVZAC31.DBF")), StructureDocument(true, 6));
        });
}

void TdmAssistProduits::RemplirFVZAC31_DBF() {
    EcrireDbf(Detail(QFileInfo(TabdBase->Chemin()).fileName()),
              QStringLiteral("TdmAssistProduits.RemplirFVZAC31_DBF"), [this] {
                  RemplirActivites(LignesDevAct, QStringLiteral("TREC"), LigneVideDocument<TDevProduitsAct>,
                                   [](const TDevProduitsAct& l) {
                                       // The six amounts must stay in field order and match the 6
                                       // given to StructureDocument. Unlike the account file, the
                                       // plus and minus values are taken as the row holds them,
                                       // without Separer.
                                       return std::array{l.CDORC, l.CDARC,  l.CDNET,
                                                         l.CDBUD, l.CDPVAL, l.CDMVAL};
                                   });
              });
}

void TdmAssistProduits::CreerFRDPRxxx_DBF() {
    const QString chemin = CheminExport(QStringLiteral("VZ_Produits"));
    // The path is captured by reference, so the work has to run before this method returns.
    EcrireDbf(Detail(QFileInfo(chemin).fileName()), QStringLiteral("TdmAssistProduits.CreerFRDPRxxx_DBF"),
              [this, &chemin] {
                  TabdBase = TTableDbf::Creer(
                      chemin, StructureExport({QStringLiteral("CDORC"), QStringLiteral("CDORCEXT"),
                                               QStringLiteral("CDARC"), QStringLiteral("CDREXT"),
                                               QStringLiteral("CDNET"), QStringLiteral("CDBUD"),
                                               QStringLiteral("CDNEMPEXT"), QStringLiteral("CDPMVAL")}));
              });
}

void TdmAssistProduits::RemplirFRDPRxxx_DBF() {
    EcrireDbf(Detail(QFileInfo(TabdBase->Chemin()).fileName()),
              QStringLiteral("TdmAssistProduits.RemplirFRDPRxxx_DBF"), [this] {
                  // This test also looks at CDNEMPEXT, because the export has a column for it.
                  RemplirExport(
                      LignesDev, [](const TDevProduits& ligne) { return LigneVide(ligne, false); },
                      [](const TDevProduits& l) {
                          // The names must be those declared in CreerFRDPRxxx_DBF. The last column
                          // takes the sum of two amounts of the row.
                          return std::vector<std::pair<const char*, Montant>>{
                              {"CDORC", l.CDORC},         {"CDORCEXT", l.CDORCEXT},
                              {"CDARC", l.CDARC},         {"CDREXT", l.CDREXT},
                              {"CDNET", l.CDNET},         {"CDBUD", l.CDBUD},
                              {"CDNEMPEXT", l.CDNEMPEXT}, {"CDPMVAL", l.CDPVAL + l.CDMVAL}};
                      });
              });
}
