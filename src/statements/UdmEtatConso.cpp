/*
 * Keeps the list of lodgings and their consumption in LOGEMENTS and prints it as piece 20.
 * ChargerGrille loads the rows for display and notes them in m_lecture, against which Delete and
 * the update path of Enregistrer open their transactions, so it has to run before them. Imprimer
 * does not use that grid: it reads the rows again into m_lignes, and the report then asks
 * ppJITConsommationsGetFieldValue for each field by name. The layout is built once in the
 * constructor, and Imprimer adapts it to a filled or an empty statement.
 */
#include "UdmEtatConso.h"

#include "AnnulationTransaction.h"
#include "ChampsRequete.h"
#include "CurseurSablier.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QSqlQuery>

#include <algorithm>
#include <exception>

namespace {

constexpr int LogMiseAJour = 437; // "Echec lors de la mise à jour des données."

// Serves both the grid and the document. TListeLogements reads the columns by position, so their
// order must agree with its Col constants. The sort keeps the rows of one lodging together, which
// the report's group on NUMERO needs, and puts its occupants in the order of succession announced
// by note 1.
const QString SelectionLogements = QStringLiteral(
    "SELECT LOGEMENT_ID, NUMERO, BENEFICIAIRE, DEBUT_OCCUPATION, FIN_OCCUPATION, CONSOMMATIONS,"
    " NATURE_CONCESSION, ALLOCATIONS, REMBOURSEMENT, QUALITE_BENEFICIAIRE FROM LOGEMENTS"
    " WHERE ORDANEL_ID = :ORDANEL_ID ORDER BY NUMERO, DEBUT_OCCUPATION, BENEFICIAIRE");

// The nature's short label on the document.
const char* const Abreviations[] = {"NAS", "US", "COP", "L"};

// Columns of the document, from the band's left edge: left edge and width.
struct TColonne {
    Longueur gauche;
    Longueur largeur;
};
// The columns touch: each left edge is the sum of the widths before it, up to 222 + 62 = 284 mm,
// the table's width. Changing one width means moving the edges after it and LargeurTableau.
const TColonne ColBeneficiaire{0, mm(64)};
const TColonne ColPeriode{mm(64), mm(40)};
const TColonne ColMontant{mm(104), mm(34)};
const TColonne ColNature{mm(138), mm(24)};
const TColonne ColAllocation{mm(162), mm(30)};
const TColonne ColDepassement{mm(192), mm(30)};
const TColonne ColRemboursement{mm(222), mm(62)};
const Longueur LargeurTableau = mm(284);
const Longueur HauteurLigne = mm(10);
// Height of the single blank line of an empty statement, in place of the 10 mm of an ordinary one.
const Longueur HauteurNeant = mm(30);

// A missing date gives an empty text, in the grid as on the document.
QString Date(const QDate& date) {
    return date.isValid() ? date.toString(FormatDateCourt) : QString();
}

TParametresSql ParametresOrdanel() {
    return {{QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()}};
}

} // namespace

// Never negative: consumption of 1,500 against an allocation of 1,200 gives 300, and 1,200 against
// 1,500 gives zero.
Montant TConsommation::Depassement() const {
    return Allocations < Consommations ? Consommations - Allocations : Montant();
}

// ---- The list ---------------------------------------------------------------------------------------------

QVariant TListeLogements::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole && index.column() == ColConsommations)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Other roles get the stored value untouched; only the displayed text is formatted below.
    const QVariant valeur = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole)
        return valeur;
    switch (index.column()) {
    case ColConsommations:
        // A NULL amount shows as an empty cell, to tell it from a stored zero.
        return valeur.isNull() ? QString() : FormaterMontant(Montant::depuisSql(valeur));
    case ColDebut:
    case ColFin:
        return Date(valeur.toDate());
    case ColId:
    case ColNumero:
    case ColNature:
        return valeur;
    default:
        return DroiteSansBlancs(valeur.toString());
    }
}

TConsommation TListeLogements::Consommation(int ligne) const {
    // Calls the base class by name to get the stored values. Through this class's own data() the
    // dates and the consumption would arrive as formatted text and would have to be parsed back.
    const auto champ = [this, ligne](int colonne) { return QSqlQueryModel::data(index(ligne, colonne)); };
    TConsommation consommation;
    consommation.Identifiant = champ(ColId).toInt();
    consommation.Numero = champ(ColNumero).toInt();
    consommation.Beneficiaire = DroiteSansBlancs(champ(ColBeneficiaire).toString());
    consommation.QualiteBeneficiaire = DroiteSansBlancs(champ(ColQualite).toString());
    consommation.DebutOccupation = champ(ColDebut).toDate();
    consommation.FinOccupation = champ(ColFin).toDate();
    consommation.Consommations = Montant::depuisSql(champ(ColConsommations));
    // A NULL nature becomes 0, which lies outside 1 to 4 and prints no abbreviation.
    consommation.NatureConcession = champ(ColNature).toInt();
    consommation.Allocations = Montant::depuisSql(champ(ColAllocations));
    consommation.Remboursement = DroiteSansBlancs(champ(ColRemboursement).toString());
    return consommation;
}

// ---- The module -------------------------------------------------------------------------------------------

const QStringList TdmEtatConso::NaturesConcession = {
    QStringLiteral("Nécessité absolue de service"), QStringLiteral("Utilité de service"),
    QStringLiteral("Convention d'occupation précaire"), QStringLiteral("Libre (non occupé)")};

// The model has the module as its Qt parent, which deletes it; callers of ChargerGrille receive a
// pointer they do not own.
TdmEtatConso::TdmEtatConso(QObject* owner) : TdmTavoModIB(owner), qrGrilleVisu(new TListeLogements(this)) {
    ConstruireRapport();
}

TdmEtatConso::~TdmEtatConso() = default;

// Refreshes and returns the same model at each call, so a view can stay attached to it.
TListeLogements* TdmEtatConso::ChargerGrille() {
    // What other users committed counts.
    dmMain->StartTrans(true);
    dmMain->RollbackTrans();
    // Starts a new reading before the SELECT, replacing the one that belonged to the previous
    // content of the grid.
    m_lecture.Ouvrir();
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    TdmModeleModule::Executer(requete, SelectionLogements, ParametresOrdanel());
    // The query is moved into the model and must not be used after this line.
    qrGrilleVisu->setQuery(std::move(requete));
    // Every row at once: a few lodgings.
    while (qrGrilleVisu->canFetchMore())
        qrGrilleVisu->fetchMore();
    // rowCount covers only the rows already fetched, so the complete fetch above has to come
    // first; a row left out would not be noted in the reading.
    for (int ligne = 0; ligne < qrGrilleVisu->rowCount(); ++ligne)
        m_lecture.Noter(QStringLiteral("LOGEMENTS"),
                        {qrGrilleVisu->index(ligne, TListeLogements::ColId).data(Qt::EditRole)});
    return qrGrilleVisu;
}

// Tells whether no other occupation of the lodging meets the period from `debut` to `fin`. Saving
// does not repeat this test, so it is up to the caller to ask first.
bool TdmEtatConso::DatesLibres(int numero, int id, const QDate& debut, const QDate& fin) {
    // The three tests catch a start inside an existing period, an end inside it, and a period that
    // covers it whole. Bounds are inclusive: against January 1 to June 30, a start on June 30
    // clashes and one on July 1 does not. Excluding `id` keeps an entry being edited from clashing
    // with itself.
    return !TdmModeleModule::ExisteDonnees(
        QStringLiteral(
            "SELECT 1 FROM LOGEMENTS WHERE ORDANEL_ID = :ORDANEL_ID AND NUMERO = :NUMERO"
            " AND LOGEMENT_ID <> :LOGEMENT_ID AND ((:DEBUT BETWEEN DEBUT_OCCUPATION AND FIN_OCCUPATION)"
            " OR (:FIN BETWEEN DEBUT_OCCUPATION AND FIN_OCCUPATION)"
            " OR (:DEBUT <= DEBUT_OCCUPATION AND :FIN >= FIN_OCCUPATION))"),
        {{QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()},
         {QStringLiteral(":NUMERO"), numero},
         {QStringLiteral(":LOGEMENT_ID"), id},
         {QStringLiteral(":DEBUT"), debut},
         {QStringLiteral(":FIN"), fin}});
}

// A failure is rolled back and reported here and does not reach the caller, unlike in Enregistrer,
// which raises it again.
void TdmEtatConso::Delete(int id) {
    try {
        // Uses the reading of the last ChargerGrille, since the row to delete was chosen from what
        // the grid showed.
        dmMain->StartTrans(m_lecture);
        TdmModeleModule::ExecuterSQL(QStringLiteral("DELETE FROM LOGEMENTS WHERE LOGEMENT_ID = :LOGEMENT_ID"),
                                     {{QStringLiteral(":LOGEMENT_ID"), id}});
        dmMain->CommitTrans();
    } catch (std::exception& erreur) {
        AnnulerTransactionOuverte();
        dmMain->GererErreur(erreur, -1, QStringLiteral("TdmEtatConso.Delete"), LogMiseAJour);
    }
}

namespace {

// One set of values for INSERT and UPDATE. The identifier is copied in now, so it must be final
// before the call.
TParametresSql ParametresConsommation(const TConsommation& c) {
    return {{QStringLiteral(":NUMERO"), c.Numero},
            {QStringLiteral(":BENEFICIAIRE"), c.Beneficiaire},
            {QStringLiteral(":QUALITE_BENEFICIAIRE"), c.QualiteBeneficiaire},
            {QStringLiteral(":DEBUT_OCCUPATION"), c.DebutOccupation},
            {QStringLiteral(":FIN_OCCUPATION"), c.FinOccupation},
            {QStringLiteral(":CONSOMMATIONS"), c.Consommations.versSql()},
            {QStringLiteral(":NATURE_CONCESSION"), c.NatureConcession},
            {QStringLiteral(":ALLOCATIONS"), c.Allocations.versSql()},
            {QStringLiteral(":REMBOURSEMENT"), c.Remboursement},
            {QStringLiteral(":LOGEMENT_ID"), c.Identifiant}};
}

} // namespace

// An identifier above 0 means an existing row to update, otherwise a new one to insert. After a
// successful insert the caller's object carries its new identifier, so saving it again updates the
// same row.
void TdmEtatConso::Enregistrer(TConsommation& consommation) {
    // Copy of the caller's object, put back if the save fails, because Inserer assigns the
    // identifier before its statement runs.
    const TConsommation avant = consommation;
    // A new entry overwrites nothing shown.
    if (consommation.Identifiant > 0)
        dmMain->StartTrans(m_lecture);
    else
        dmMain->StartTrans(true);
    try {
        if (consommation.Identifiant > 0)
            Modifier(consommation);
        else
            Inserer(consommation);
        dmMain->CommitTrans();
    } catch (...) {
        // Nothing was written: the entry keeps no identifier of a row that is not there.
        consommation = avant;
        AnnulerTransactionOuverte();
        // The caller learns of the failure from the exception; nothing is reported here.
        throw;
    }
}

void TdmEtatConso::Inserer(TConsommation& consommation) {
    // Must come before the parameters are built, or the row would be inserted with the old
    // identifier.
    consommation.Identifiant = dmMain->NouvelIdentifiant();
    TParametresSql parametres = ParametresConsommation(consommation);
    // Only the insert names the owner; Modifier leaves it out, so an update cannot move a lodging
    // elsewhere.
    parametres.insert(QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id());
    TdmModeleModule::ExecuterSQL(
        QStringLiteral(
            "INSERT INTO LOGEMENTS (LOGEMENT_ID, ORDANEL_ID, NUMERO, BENEFICIAIRE, QUALITE_BENEFICIAIRE,"
            " DEBUT_OCCUPATION, FIN_OCCUPATION, CONSOMMATIONS, NATURE_CONCESSION, ALLOCATIONS,"
            " REMBOURSEMENT) VALUES (:LOGEMENT_ID, :ORDANEL_ID, :NUMERO, :BENEFICIAIRE,"
            " :QUALITE_BENEFICIAIRE, :DEBUT_OCCUPATION, :FIN_OCCUPATION, :CONSOMMATIONS,"
            " :NATURE_CONCESSION, :ALLOCATIONS, :REMBOURSEMENT)"),
        parametres);
}

// Overwrites every listed column, so `consommation` must be complete, as
// TListeLogements::Consommation returns it, and not just hold the changed fields.
void TdmEtatConso::Modifier(const TConsommation& consommation) {
    TdmModeleModule::ExecuterSQL(
        QStringLiteral("UPDATE LOGEMENTS SET NUMERO = :NUMERO, BENEFICIAIRE = :BENEFICIAIRE,"
                       " QUALITE_BENEFICIAIRE = :QUALITE_BENEFICIAIRE, DEBUT_OCCUPATION = :DEBUT_OCCUPATION,"
                       " FIN_OCCUPATION = :FIN_OCCUPATION, CONSOMMATIONS = :CONSOMMATIONS,"
                       " NATURE_CONCESSION = :NATURE_CONCESSION, ALLOCATIONS = :ALLOCATIONS,"
                       " REMBOURSEMENT = :REMBOURSEMENT WHERE LOGEMENT_ID = :LOGEMENT_ID"),
        ParametresConsommation(consommation));
}

// ---- The document -----------------------------------------------------------------------------------------

void TdmEtatConso::Imprimer(bool apercu) {
    TCurseurSablier sablier;
    // Covers reading, printing and marking, so that the mark is committed or undone as a whole.
    dmMain->StartTrans(true);
    try {
        // Kept in a member because the report asks for the values while printing, which happens
        // after this method returns when `apercu` is false.
        m_lignes = LireConsommations();
        const bool neant = m_lignes.isEmpty();
        pplNumPiece->texte = QStringLiteral("20");
        ppmTitre->texte = QStringLiteral(" ETAT DES CONSOMMATIONS AFFERENTES AUX CONCESSIONS DE LOGEMENT") +
                          (neant ? QStringLiteral(" (ETAT NEANT)") : QString());
        // Without an entry, one empty line under the columns' heads, on one page.
        pprDocument.limitePages = neant ? 1 : 0;
        // Set at each run in both cases, since the same report may have served an empty statement
        // just before.
        pprDocument.detail().hauteur = neant ? HauteurNeant : HauteurLigne;
        // The fixed words "Du" and "Au" would otherwise stand alone on the blank line.
        m_du->visible = !neant;
        m_au->visible = !neant;
        if (neant)
            pprDocument.definirSource(nullptr);
        else
            pprDocument.definirSource(std::make_shared<TSourceCode>(
                static_cast<int>(m_lignes.size()), [this](int index, const QString& champ) {
                    // Called back with a row number and a field name while the report prints; the
                    // module and m_lignes must still be there.
                    return ppJITConsommationsGetFieldValue(index, champ);
                }));
        // Without `apercu` the report is only prepared: printing it is left to the caller, and the
        // piece is not marked here.
        if (apercu) {
            // Gives the normal cursor back before the preview waits for the user.
            sablier.Retablir();
            pprDocument.imprimer();
            // The mark depends on the print that has just ended, so the order of these two steps
            // matters.
            if (ImprimeAPleinsDroits(QStringLiteral("ActionEtatConso")))
                MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(),
                                   IdPieceTavo(QStringLiteral("20")));
        }
        dmMain->CommitTrans();
    } catch (...) {
        // Takes back the mark if it was already written, then lets the caller handle the error.
        AnnulerTransactionOuverte();
        throw;
    }
}

// Reads into a list of its own, so printing disturbs neither the grid on screen nor the reading
// that protects its changes.
QList<TConsommation> TdmEtatConso::LireConsommations() {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, SelectionLogements, ParametresOrdanel());
    TListeLogements lecture;
    lecture.setQuery(std::move(requete));
    // Same need as in ChargerGrille: the loop below trusts rowCount, and rows not yet fetched
    // would be missing from the document.
    while (lecture.canFetchMore())
        lecture.fetchMore();
    QList<TConsommation> lignes;
    for (int ligne = 0; ligne < lecture.rowCount(); ++ligne)
        lignes << lecture.Consommation(ligne);
    return lignes;
}

QVariant TdmEtatConso::ppJITConsommationsGetFieldValue(int index, const QString& champ) const {
    // A row outside the list gives an empty text and not an invalid access.
    if (index < 0 || index >= m_lignes.size())
        return QString();
    const TConsommation& c = m_lignes.at(index);
    // Natures count from 1, so this is the first entry of NaturesConcession. The allocation and
    // its excess are printed for that nature only: nature 1 with 1,500 consumed and 1,200
    // allocated shows 1,200 and 300, nature 2 leaves both cells empty.
    const bool necessite = c.NatureConcession == 1;
    // No column prints this field; the group that closes each lodging with a rule breaks on it.
    if (champ == QLatin1String("NUMERO"))
        return c.Numero;
    if (champ == QLatin1String("BENEFICIAIRE"))
        return c.Beneficiaire;
    if (champ == QLatin1String("QUALITE_BENEFICIAIRE"))
        return c.QualiteBeneficiaire;
    if (champ == QLatin1String("DEBUT_OCCUPATION"))
        return Date(c.DebutOccupation);
    if (champ == QLatin1String("FIN_OCCUPATION"))
        return Date(c.FinOccupation);
    if (champ == QLatin1String("CONSOMMATIONS"))
        return FormaterMontant(c.Consommations);
    // Shifts 1 to 4 onto positions 0 to 3, so 3 gives "COP"; the range test keeps any other value
    // from reading outside the array.
    if (champ == QLatin1String("NATURE"))
        return c.NatureConcession >= 1 && c.NatureConcession <= 4
                   ? QString::fromLatin1(Abreviations[c.NatureConcession - 1])
                   : QString();
    if (champ == QLatin1String("ALLOCATIONS"))
        return necessite ? FormaterMontant(c.Allocations) : QString();
    if (champ == QLatin1String("DEPASSEMENT"))
        return necessite ? FormaterMontant(c.Depassement()) : QString();
    if (champ == QLatin1String("REMBOURSEMENT"))
        return c.Remboursement;
    return QString();
}

// ---- Layout -----------------------------------------------------------------------------------------------

void TdmEtatConso::ConstruireColonnes(TConteneurElements& bande, Longueur haut, Longueur hauteur,
                                      const QString& prefixe) {
    // The rules between the columns, over the band's height.
    for (const TColonne* colonne : {&ColBeneficiaire, &ColPeriode, &ColMontant, &ColNature, &ColAllocation,
                                    &ColDepassement, &ColRemboursement})
        bande.ajouter<TTrait>(prefixe + QString::number(colonne->gauche), colonne->gauche, haut, 0, hauteur,
                              TTrait::Position::Gauche);
    // Each column draws only its left rule, so the right edge of the table needs this last one.
    // The prefix keeps the names apart between heads, rows and group foot.
    bande.ajouter<TTrait>(prefixe + QStringLiteral("Fin"), LargeurTableau, haut, 0, hauteur,
                          TTrait::Position::Gauche);
}

void TdmEtatConso::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 20");
    rapport.legendeApercu = QStringLiteral("Etat des consommations");
    // Set before the heads are placed, as their position is taken from the title.
    ppmTitre->police = Police(12, true);
    TBande& entete = rapport.entete();
    // The number is known only when a page is printed, so it is filled in at that moment.
    entete.avantImpression = [this](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPage());
    };

    // The columns' heads under the title, on every page.
    const Longueur hautTitres = mm(2);
    const Longueur hauteurTitres = mm(20);
    auto* titres =
        entete.ajouter<TRegion>(QStringLiteral("ppRegionTitres"), 0, ppmTitre->haut + ppmTitre->hauteur,
                                LargeurTableau, hautTitres + hauteurTitres);
    titres->sous = ppmTitre;
    titres->ajouter<TForme>(QStringLiteral("ppsCadreTitres"), 0, hautTitres, LargeurTableau, hauteurTitres);
    ConstruireColonnes(*titres, hautTitres, hauteurTitres, QStringLiteral("ppTitre"));
    const TPolice police = Police(8.5, true);
    // `haut` is counted from the top of the frame, and a `largeur` of 0 means the column's own
    // width. The height is 12 mm or what remains of the 20 mm frame: a head at 3 mm gets 12, one
    // at 12 mm gets 8.
    const auto titre = [&](const char* nom, const TColonne& colonne, Longueur haut, const char* texte,
                           Longueur largeur = 0) {
        // Within the frame: the heads' band ends with it.
        auto* memo =
            titres->ajouter<TMemo>(QString::fromLatin1(nom), colonne.gauche + mm(1), hautTitres + haut,
                                   (largeur > 0 ? largeur : colonne.largeur) - mm(2),
                                   std::min(mm(12), hauteurTitres - haut), QString::fromUtf8(texte));
        memo->police = police;
        memo->alignement = Qt::AlignHCenter;
    };
    titre("ppmTitreBeneficiaire", ColBeneficiaire, mm(3), "Nom et qualité des\nbénéficiaires\n1");
    titre("ppmTitrePeriode", ColPeriode, mm(5), "Période\nd'occupation");
    titre("ppmTitreMontant", ColMontant, mm(3), "Montant TTC\ndes\nconsommations");
    titre("ppmTitreNature", ColNature, mm(3), "Nature de la\nconcession\n2");
    // Spans the two columns it covers, 30 + 30 = 60 mm.
    titre("ppmTitreNecessite", ColAllocation, mm(0.5),
          "Cas des concessions accordées\npar nécessité absolue de service",
          ColAllocation.largeur + ColDepassement.largeur);
    titre("ppmTitreAllocation", ColAllocation, mm(12), "Allocation 3");
    titre("ppmTitreDepassement", ColDepassement, mm(12), "dépassement");
    titre("ppmTitreRemboursement", ColRemboursement, mm(0.5), "Remboursement des\nconsommations");
    titre("ppmTitreRenseigner", ColRemboursement, mm(10),
          "A renseigner pour toutes les\nnatures de concessions");
    // The rule between the allocation and its excess starts under the head they share.
    const QString regleDepassement = QStringLiteral("ppTitre") + QString::number(ColDepassement.gauche);
    for (const auto& element : titres->elements())
        if (element->nom() == regleDepassement) {
            // Top and height move by the same 10 mm, so the rule still ends at the bottom of the
            // frame.
            element->haut = hautTitres + mm(10);
            element->hauteur = hauteurTitres - mm(10);
        }
    titres->ajouter<TTrait>(QStringLiteral("ppTraitNecessite"), ColAllocation.gauche, hautTitres + mm(10),
                            ColAllocation.largeur + ColDepassement.largeur, 0);
    titres->ajouter<TTrait>(QStringLiteral("ppTraitRemboursement"), ColRemboursement.gauche,
                            hautTitres + mm(9), ColRemboursement.largeur, 0);

    // One group per lodging, closed by a rule.
    TGroupe& logement = rapport.ajouterGroupe(QStringLiteral("ppGroupLogement"), QStringLiteral("NUMERO"));
    // The foot is just high enough for its rules. Successive occupants of one lodging are not
    // separated; the horizontal rule comes after the last of them.
    logement.pied().hauteur = mm(0.5);
    logement.pied().ajouter<TTrait>(QStringLiteral("ppTraitLogement"), 0, 0, LargeurTableau, 0);
    // Carries the vertical rules through the foot, which would otherwise interrupt them between
    // two lodgings.
    ConstruireColonnes(logement.pied(), 0, logement.pied().hauteur, QStringLiteral("ppPied"));

    TBande& detail = rapport.detail();
    detail.hauteur = HauteurLigne;
    ConstruireColonnes(detail, 0, HauteurLigne, QStringLiteral("ppLigne"));
    const TPolice normal = Police(9);
    // Places a data field with a 1 mm margin on either side of the given width; its text comes
    // from the report's source under `nomChamp`, which must be a name known to
    // ppJITConsommationsGetFieldValue.
    const auto champ = [&detail, &normal](const char* nom, Longueur gauche, Longueur haut, Longueur largeur,
                                          const char* nomChamp, Qt::Alignment alignement = Qt::AlignLeft) {
        auto* donnee = detail.ajouter<TTexteDonnee>(QString::fromLatin1(nom), gauche + mm(1), haut,
                                                    largeur - mm(2), QString::fromLatin1(nomChamp));
        donnee->police = normal;
        donnee->alignement = alignement;
        return donnee;
    };
    champ("ppDBBeneficiaire", ColBeneficiaire.gauche, mm(0.8), ColBeneficiaire.largeur, "BENEFICIAIRE");
    champ("ppDBQualite", ColBeneficiaire.gauche, mm(5), ColBeneficiaire.largeur, "QUALITE_BENEFICIAIRE");
    // Kept in members, as is the label "Au", because Imprimer hides both when there is no entry.
    m_du = Etiquette(detail, QStringLiteral("pplDu"), ColPeriode.gauche + mm(1), mm(0.8),
                     QStringLiteral("Du"), 0, normal);
    m_au = Etiquette(detail, QStringLiteral("pplAu"), ColPeriode.gauche + mm(1), mm(5), QStringLiteral("Au"),
                     0, normal);
    // The dates start 8 mm into the column to leave room for the labels, which reduces their width
    // by as much.
    champ("ppDBDebut", ColPeriode.gauche + mm(8), mm(0.8), ColPeriode.largeur - mm(8), "DEBUT_OCCUPATION");
    champ("ppDBFin", ColPeriode.gauche + mm(8), mm(5), ColPeriode.largeur - mm(8), "FIN_OCCUPATION");
    // Single values sit at 2.8 mm, between the two lines that the name with its quality and the
    // dates occupy at 0.8 and 5 mm.
    champ("ppDBConsommations", ColMontant.gauche, mm(2.8), ColMontant.largeur, "CONSOMMATIONS",
          Qt::AlignRight);
    champ("ppDBNature", ColNature.gauche, mm(2.8), ColNature.largeur, "NATURE", Qt::AlignHCenter);
    champ("ppDBAllocations", ColAllocation.gauche, mm(2.8), ColAllocation.largeur, "ALLOCATIONS",
          Qt::AlignRight);
    champ("ppDBDepassement", ColDepassement.gauche, mm(2.8), ColDepassement.largeur, "DEPASSEMENT",
          Qt::AlignRight);
    champ("ppDBRemboursement", ColRemboursement.gauche, mm(2.8), ColRemboursement.largeur, "REMBOURSEMENT");
    // The empty line of a statement without entry: its rules over its whole height.
    detail.avantImpression = [&detail](const TEtatImpression&) {
        // The rules were created for a 10 mm line, but Imprimer changes the band's height
        // afterwards. Adjusting them before each line follows it to 30 mm and back; the band's
        // only elements of this type are its column rules.
        for (const auto& element : detail.elements())
            if (element->type() == TTypeElement::Trait)
                element->hauteur = detail.hauteur;
    };

    TBande& notes = rapport.sommaire();
    notes.hauteur = mm(24);
    // Closes the table under its last line.
    notes.ajouter<TTrait>(QStringLiteral("ppTraitFin"), 0, 0, LargeurTableau, 0);
    // The numbers 1 to 3 answer those in the column heads, so notes and heads have to be
    // renumbered together.
    const char* const textes[] = {
        "1 - les concessions accordées successivement, pour un même logement, à plusieurs titulaires "
        "apparaissent dans l'ordre de cette succession.",
        "2 - NAS : Nécessité absolue de service, US : Utilité de service, COP : Convention d'occupation "
        "précaire, L : libre (non occupé)",
        "3 - joindre à cette pièce la délibération de la collectivité"};
    Longueur haut = mm(4);
    // The notes fall at 4, 9 and 14 mm, within the 24 mm of the band; a fourth needs the bound
    // raised as well as the array extended.
    for (int i = 0; i < 3; ++i, haut += mm(5))
        Etiquette(notes, QStringLiteral("pplNote%1").arg(i + 1), mm(2), haut, QString::fromUtf8(textes[i]), 0,
                  Police(8.5, false, true));
}
