/*
 * Lays out the transmittal form, fills it for the session's establishment and opens its preview.
 * ConstruireBordereau creates the labels, leaving those that carry data empty; PreparerBordereau
 * later finds these by name and sets their text, so the layout must exist before any filling, and
 * the names must agree in both places. The table LignesContenu drives both sides: one row of
 * labels and one record count per entry. ImprimerBordereau goes through PreparerBordereau, which
 * gets its counts from CountNbEnregs.
 */
#include "UdmRemonteeAcademique.h"

#include "QueryDBF.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

namespace {

constexpr int LogCreationDbase = 736; // "Erreur lors de la création du fichier dBase !"

// Portrait A4 between its margins.
const Longueur LargeurPage = mm(197);
const Longueur XLibelle = mm(20);
const Longueur XValeur = mm(55);
const Longueur LargeurValeur = mm(130);
// The widest signature label starts 5 mm further right and is 80 mm wide, so it ends at 110 + 5 +
// 80 = 195 mm, within the 197 mm of LargeurPage.
const Longueur XSignature = mm(110);

// The lines of the upload's content: label, file counted.
const struct {
    // Suffix of three label names: "Piece2" gives pplPiece2, ppNbPiece2 and pplEnregPiece2. It
    // must be unique in the table, as PreparerBordereau finds the count label by it.
    const char* nom;
    // Holds accented text, hence read with fromUtf8, whereas the two other columns are plain ASCII
    // and read with fromLatin1.
    const char* libelle;
    const char* fichier;
} LignesContenu[] = {{"Piece2", "PIECE 2 :", "FVZAC1.dbf"},
                     {"Piece3", "PIECE 3 :", "FVZAC2.dbf"},
                     {"Piece4", "PIECE 4 :", "FVZAC3.dbf"},
                     {"ChargesActivite", "Charges par activité :", "FVZAC21.dbf"},
                     {"ProduitsActivite", "Produits par activité :", "FVZAC31.dbf"}};

} // namespace

void TdmRemonteeAcademique::ConstruireBordereau() {
    TRapport& rapport = pprBordereau;
    rapport.nomDocument = QStringLiteral("VZ-Remontee academique");
    rapport.legendeApercu = QStringLiteral("Bordereau de la remontée académique");
    rapport.format.orientation = QPageLayout::Portrait;
    rapport.echecImpression = [this](const QString& cause) { pprDocumentPrintingFailed(cause); };

    TBande& titre = rapport.titre();
    titre.hauteur = mm(75);
    Etiquette(titre, QStringLiteral("pplTitre"), 0, mm(10), QStringLiteral("BORDEREAU DES PIECES ADRESSEES"),
              LargeurPage, Police(14, true), Qt::AlignHCenter);
    Etiquette(titre, QStringLiteral("pplDestinataire"), 0, mm(18),
              QStringLiteral("A MME, MR LE RECTEUR D'ACADEMIE"), LargeurPage, Police(12, true),
              Qt::AlignHCenter);
    // Shorthand for the 10-point lines of the title band. It holds the band by reference, so it is
    // only usable within this method.
    const auto ligne = [&titre](const char* nom, Longueur gauche, Longueur haut, const QString& texte,
                                Longueur largeur, bool gras) {
        Etiquette(titre, QString::fromLatin1(nom), gauche, haut, texte, largeur, Police(10, gras));
    };
    ligne("pplLibAcademie", XLibelle, mm(35), QStringLiteral("ACADEMIE : "), mm(34), true);
    // Created with an empty text, like the other value labels: PreparerBordereau supplies it.
    ligne("pplAcademie", XValeur, mm(35), {}, LargeurValeur, false);
    ligne("pplLibEtablissement", XLibelle, mm(42), QStringLiteral("ETABLISSEMENT : "), mm(34), true);
    ligne("pplPatronyme", XValeur, mm(42), {}, LargeurValeur, false);
    ligne("pplAdresse1", XValeur, mm(48), {}, LargeurValeur, false);
    ligne("pplAdresse2", XValeur, mm(53), {}, LargeurValeur, false);
    ligne("pplCodePostal", XValeur, mm(58), {}, mm(16), false);
    // Starts 17 mm after the postal code, whose box is 16 mm wide, and loses the same 17 mm of
    // width, so its right edge stays at 185 mm like the lines above.
    ligne("pplVille", XValeur + mm(17), mm(58), {}, LargeurValeur - mm(17), false);

    TBande& detail = rapport.detail();
    detail.hauteur = mm(100);
    Etiquette(detail, QStringLiteral("pplOrdanel"), mm(40), mm(5), QStringLiteral("ORDANEL DE L'EXERCICE"),
              mm(80), Police(12, true), Qt::AlignRight);
    Etiquette(detail, QStringLiteral("pplExercice"), mm(122), mm(5), {}, mm(30), Police(12, true));
    Etiquette(detail, QStringLiteral("pplTirets"), 0, mm(14), QString(110, u'-'), LargeurPage, Police(10),
              Qt::AlignHCenter);
    Etiquette(detail, QStringLiteral("pplContenu"), XLibelle, mm(25),
              QStringLiteral("Contenu de la remontée académique"), mm(120), Police(10, true));
    Etiquette(detail, QStringLiteral("pplPourEtablissement"), XLibelle, mm(32),
              QStringLiteral("pour l'établissement "), mm(40), Police(10, true));
    Etiquette(detail, QStringLiteral("pplNumEtab"), XValeur + mm(10), mm(32), {}, mm(40), Police(10, true));
    // Five rows 8 mm apart stand at 45, 53, 61, 69 and 77 mm, inside the band's 100 mm. A longer
    // table needs this height checked again.
    Longueur haut = mm(45);
    for (const auto& contenu : LignesContenu) {
        const QString nom = QString::fromLatin1(contenu.nom);
        Etiquette(detail, QStringLiteral("ppl") + nom, mm(30), haut, QString::fromUtf8(contenu.libelle),
                  mm(50), Police(10));
        // Right-aligned in a box ending at 102 mm, so the digits line up just before the word
        // placed at 105 mm.
        Etiquette(detail, QStringLiteral("ppNb") + nom, mm(82), haut, {}, mm(20), Police(10), Qt::AlignRight);
        Etiquette(detail, QStringLiteral("pplEnreg") + nom, mm(105), haut,
                  QStringLiteral("enregistrement(s)"), mm(40), Police(10));
        haut += mm(8);
    }

    TBande& sommaire = rapport.sommaire();
    sommaire.hauteur = mm(45);
    Etiquette(sommaire, QStringLiteral("pplA"), XSignature, mm(10), QStringLiteral("A"), mm(5), Police(10));
    Etiquette(sommaire, QStringLiteral("pplLieuDate"), XSignature + mm(5), mm(10), {}, mm(80), Police(10));
    Etiquette(sommaire, QStringLiteral("pplAgentComptable"), XSignature, mm(20),
              QStringLiteral("L'AGENT COMPTABLE,"), mm(80), Police(10, true));
    Etiquette(sommaire, QStringLiteral("pplComptable"), XSignature, mm(27), {}, mm(80), Police(10));
}

void TdmRemonteeAcademique::PreparerBordereau() {
    // Counted first: a file that cannot be read stops here, before anything shows.
    QList<int> comptes;
    for (const auto& contenu : LignesContenu)
        comptes.append(CountNbEnregs(QString::fromLatin1(contenu.fichier)));

    // Dereferenced without a test: an establishment must have been loaded before the form is
    // prepared.
    const TEtablissement& e = *EtablissementCourant;
    TRapport& rapport = pprBordereau;
    const auto fixer = [&rapport](const QString& nom, const QString& texte) {
        // The name must be one that ConstruireBordereau gave to a label, since the element found
        // is used at once.
        rapport.element<TEtiquette>(nom)->texte = texte;
    };
    fixer(QStringLiteral("pplAcademie"), e.LibAcademie);
    fixer(QStringLiteral("pplPatronyme"), e.Patronyme);
    fixer(QStringLiteral("pplAdresse1"), e.Adresse1);
    fixer(QStringLiteral("pplAdresse2"), e.Adresse2);
    fixer(QStringLiteral("pplCodePostal"), e.CodePostal);
    fixer(QStringLiteral("pplVille"), e.Ville);
    fixer(QStringLiteral("pplExercice"), QString::number(AnneeExercice));
    fixer(QStringLiteral("pplNumEtab"), e.Id);
    // The counts were appended in table order, so index i designates the same entry in both lists.
    for (qsizetype i = 0; i < comptes.size(); ++i)
        fixer(QStringLiteral("ppNb") + QString::fromLatin1(LignesContenu[i].nom),
              QString::number(comptes.at(i)));
    // Works on a copy: only the place and date line loses the trailing spaces, so that "LYON  "
    // prints as "LYON, le " and the date. An empty town ends the loop at once.
    QString ville = e.Ville;
    while (ville.endsWith(u' '))
        ville.chop(1);
    fixer(QStringLiteral("pplLieuDate"),
          ville + QStringLiteral(", le ") + DateTravail.toString(FormatDateCourt));
    fixer(QStringLiteral("pplComptable"), e.Comptable);
}

void TdmRemonteeAcademique::ImprimerBordereau() {
    // Runs again at each printing, so the counts are those of the files at that moment; if one
    // fails, the exception leaves before the preview opens.
    PreparerBordereau();
    pprBordereau.imprimer();
}

int TdmRemonteeAcademique::CountNbEnregs(const QString& fichier) {
    try {
        TQueryDBF requete(RepertoireTravail);
        // Has to come before Open, as the bare file name in the FROM clause is looked up in this
        // folder.
        requete.SetTablePath(DossierEtablissement());
        requete.SetSQL(QStringLiteral(" SELECT COUNT(*) FROM ") + fichier);
        requete.Open();
        const TTableDbf& resultat = requete.Table();
        // COUNT(*) without GROUP BY yields one row even for an empty file, so front() has a record
        // to read. The column is reached through the structure because the query gives it no
        // alias.
        return static_cast<int>(
            resultat.Enregistrements().front().EnEntier(resultat.Structure().Champ(0).Nom));
    } catch (const std::exception& erreur) {
        dmMain->GetLog(LogCreationDbase,
                       QStringLiteral(" Fichier ") + fichier + QStringLiteral(" : ") +
                           CalculsSql::TexteErreur(erreur),
                       QStringLiteral("TdmRemonteeAcademique.CountNbEnregs"));
        // Rethrows the original exception with its type intact: the log entry is an addition, and
        // the caller still has to stop.
        throw;
    }
}
