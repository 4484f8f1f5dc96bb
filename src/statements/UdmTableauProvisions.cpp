/*
 * Produces the table of provisions, piece 13: for each account its opening amount, the year's
 * increases and decreases and the closing amount, grouped by kind of provision. Initialiser drives
 * a run inside one transaction: it computes the lines and totals, sets the title, connects the
 * lines to the report, then previews and marks on request. The layout is built once in the
 * constructor, and its print handlers read m_lignes and m_totaux when the bands print, so the
 * calculation must come before any printing.
 */
#include "UdmTableauProvisions.h"

#include "AnnulationTransaction.h"
#include "CurseurSablier.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QSqlQuery>

#include <array>
#include <exception>
#include <memory>

namespace {

const QString Localisation = QStringLiteral("TdmTableauProvisions.Initialiser");
constexpr int LogImpression = 723; // "Erreur lors de l'impression du rapport du chef d'établissement."

// The kinds of provision, in the document's order: the key letter and the authorisation code.
const struct {
    // Leads the key of the lines, so that ordering by key follows this table and not the
    // alphabetical order of the codes.
    const char* lettre;
    const char* code;
} Provisions[] = {{"A", "PRVRC"}, {"B", "PRVIM"}, {"C", "PRVSE"}, {"D", "PRVDT"}, {"E", "PRVVZ"}};

// The order is shared by the field lookup, the printed columns and the indexes of m_totaux; a
// change here must be made in all of them.
const char* const ChampsMontants[] = {"PROVDEB", "PROVDOT", "PROVREPRISE", "PROVFIN"};

// Columns of the document, from the band's left edge.
const Longueur LargeurTableau = mm(284);
// The columns fill the table exactly: the amounts start at 132 mm and four columns of 38 mm end at
// 284 mm, the table's width. Amounts are 35 mm wide, which leaves 3 mm between neighbours.
const Longueur XCompte = mm(6);
const Longueur LargeurCompte = mm(22);
const Longueur XLibelle = mm(30);
const Longueur LargeurLibelle = mm(100);
const Longueur XMontants = mm(132);
const Longueur LargeurColonne = mm(38);
const Longueur LargeurMontant = mm(35);

// Formats the amount and reads it back, which gives the value as printed. Totals added from these
// values agree with the figures on the page: with two decimals shown, three lines of 10.004 print
// as 10.00 and total 30.00, where the raw sum would print 30.01.
Montant MontantAffiche(const Montant& montant) {
    return TexteEnMontant(FormaterMontant(montant));
}

} // namespace

TdmTableauProvisions::TdmTableauProvisions(QObject* owner) : TdmTavoModIB(owner) {
    ConstruireRapport();
}

TdmTableauProvisions::~TdmTableauProvisions() = default;

bool TdmTableauProvisions::Initialiser(bool apercu) {
    TCurseurSablier sablier;
    try {
        dmMain->StartTrans(true);
        // Comes first, because the title and the choice of data source below both depend on
        // whether there are lines.
        CalculerLignes();
        PreparerTitre();
        // The source is set again at every run because it fixes the number of lines when it is
        // created, while the values are fetched from m_lignes as the report asks for them.
        if (m_lignes.isEmpty())
            pprDocument.definirSource(nullptr);
        else
            pprDocument.definirSource(std::make_shared<TSourceCode>(
                static_cast<int>(m_lignes.size()), [this](int index, const QString& champ) {
                    return ppJITPipelineGetFieldValue(index, champ);
                }));
        if (apercu) {
            sablier.Retablir();
            pprDocument.imprimer();
            // Follows the print, whose outcome it depends on. A failure in the marking goes to the
            // handler below like any other: the transaction is rolled back and the result is
            // false, even though the preview has taken place.
            if (ImprimeAPleinsDroits(QStringLiteral("ActionTabProvision")))
                MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(),
                                   IdPieceTavo(QStringLiteral("13")));
        }
        // Closes the transaction with or without a preview; a caller that asked for none prints
        // the prepared report afterwards.
        dmMain->CommitTrans();
        return true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, Localisation, LogImpression);
        AnnulerTransaction(Localisation, LogImpression);
        return false;
    }
}

void TdmTableauProvisions::CalculerLignes() {
    // A working map for this calculation only, emptied again once its values are in m_lignes.
    m_parCle.clear();
    const QHash<QString, QString> libelles = LibellesProvisions();
    const QHash<QString, QList<TSommesProvision>> sommes = SommesProvisions();
    // The order matters for an account that carries two kinds: the first kind in the table that
    // finds it gives the line its label and group.
    for (const auto& provision : Provisions) {
        const QString code = QString::fromLatin1(provision.code);
        AjouterProvision(QString::fromLatin1(provision.lettre), code, libelles.value(code),
                         sommes.value(code));
    }
    m_lignes = m_parCle.values();
    m_parCle.clear();
    // The totals are members and keep their values from one run to the next, so they start again
    // from zero.
    for (Montant& total : m_totaux)
        total = Montant();
    for (const TLigneProvision& ligne : std::as_const(m_lignes)) {
        m_totaux[0] += MontantAffiche(ligne.ProvDeb);
        m_totaux[1] += MontantAffiche(ligne.ProvDot);
        m_totaux[2] += MontantAffiche(ligne.ProvReprise);
        // The closing total is added from the closing amounts as printed, not worked out from the
        // other three totals.
        m_totaux[3] += MontantAffiche(ligne.ProvFin);
    }
}

QHash<QString, QList<TdmTableauProvisions::TSommesProvision>> TdmTableauProvisions::SommesProvisions() {
    // One round trip: for each code and each account that carries it, the sums of the opening entries and
    // of the year's other entries (an entry without origin is one of the year's), and whether it has lines
    // there.
    TParametresSql parametres{{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}};
    QStringList marques;
    for (const auto& provision : Provisions) {
        // Gives :CODE0 to :CODE4, one placeholder for each kind. The list and the bound values
        // grow together, so a kind added to the table also enters the query.
        marques << QStringLiteral(":CODE%1").arg(marques.size());
        parametres.insert(marques.constLast(), QString::fromLatin1(provision.code));
    }
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    // The rows are read once, from first to last, so the driver need not keep them for going back.
    requete.setForwardOnly(true);
    // The comparisons count as 1 or 0, so their sums are numbers of lines. A null origin makes the
    // first comparison null, which SUM skips, and sends IF to its other branch, hence to the year.
    // The inner joins drop accounts without entry lines.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT AC.AUTORISATION_ID, CCG.NUMERO, CCG.LIBELLE,"
            " SUM(ECR.ORIGINE = 'BE'), SUM(IF(ECR.ORIGINE = 'BE', L.DEBIT, 0)),"
            " SUM(IF(ECR.ORIGINE = 'BE', L.CREDIT, 0)),"
            " SUM(ECR.ORIGINE IS NULL OR ECR.ORIGINE <> 'BE'), SUM(IF(ECR.ORIGINE = 'BE', 0, L.DEBIT)),"
            " SUM(IF(ECR.ORIGINE = 'BE', 0, L.CREDIT))"
            " FROM AUTORISE_COMPTE AC"
            " JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = AC.COMPTE_REFERENCE_ID"
            " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = L.ECRITURE_ID"
            " WHERE AC.AUTORISATION_ID IN (") +
            marques.join(QStringLiteral(", ")) +
            QStringLiteral(") GROUP BY AC.AUTORISATION_ID, CCG.COMPTE_CG_ID, CCG.NUMERO, CCG.LIBELLE"
                           " ORDER BY AC.AUTORISATION_ID, CCG.NUMERO"),
        parametres);
    QHash<QString, QList<TSommesProvision>> parCode;
    while (TdmModeleModule::Suivant(requete)) {
        const auto montant = [&requete](int colonne) { return Montant::depuisSql(requete.value(colonne)); };
        // Codes and numbers are trimmed because they are compared later: the code with the table
        // of kinds, the number with the lines already made. The values follow the order of the
        // selected columns, debit before credit in both pairs; a swap would still compile, as the
        // types are the same.
        parCode[requete.value(0).toString().trimmed()]
            << TSommesProvision{requete.value(1).toString().trimmed(),
                                requete.value(2).toString().trimmed(),
                                requete.value(3).toInt() > 0,
                                montant(4),
                                montant(5),
                                requete.value(6).toInt() > 0,
                                montant(7),
                                montant(8)};
    }
    return parCode;
}

void TdmTableauProvisions::AjouterProvision(const QString& lettre, const QString& code,
                                            const QString& libelle, const QList<TSommesProvision>& comptes) {
    // Openings first, then the year. An account with an opening credit of 1000 closes at 1000
    // after this pass; 200 credited and 50 debited in the year then bring it to 1150. An account
    // with only one sort of entry gets its line from the pass concerned.
    for (const TSommesProvision& compte : comptes) {
        if (!compte.Ouverture)
            continue;
        TLigneProvision& ligne = LigneCompte(lettre, code, libelle, compte);
        // Credit less debit, as a provision is carried on the credit side; an opening debit
        // balance comes out negative. The amount is assigned, not added, so an account met again
        // under a second kind is not counted twice.
        ligne.ProvDeb = compte.CreditOuverture - compte.DebitOuverture;
        ligne.ProvFin = ligne.ProvDeb + ligne.ProvDot - ligne.ProvReprise;
    }
    for (const TSommesProvision& compte : comptes) {
        if (!compte.Annee)
            continue;
        TLigneProvision& ligne = LigneCompte(lettre, code, libelle, compte);
        // Credits of the year are the increases and debits the decreases, each kept gross so that
        // both show in their own column.
        ligne.ProvDot = compte.CreditAnnee;
        ligne.ProvReprise = compte.DebitAnnee;
        ligne.ProvFin = ligne.ProvDeb + ligne.ProvDot - ligne.ProvReprise;
    }
}

QHash<QString, QString> TdmTableauProvisions::LibellesProvisions() {
    // The reference tables follow the budget accounting: imported with it where it is imported.
    TParametresSql parametres;
    QStringList marques;
    for (const auto& provision : Provisions) {
        marques << QStringLiteral(":CODE%1").arg(marques.size());
        parametres.insert(marques.constLast(), QString::fromLatin1(provision.code));
    }
    const auto requete = OuvrirRequeteBudget(
        QStringLiteral("SELECT AUTORISATION_ID, LIBELLE FROM AUTORISATIONS WHERE AUTORISATION_ID IN (") +
            marques.join(QStringLiteral(", ")) + QLatin1Char(')'),
        parametres);
    QHash<QString, QString> libelles;
    // A code missing from the table gets no entry here, and its lines then carry an empty label.
    while (TdmModeleModule::Suivant(*requete))
        libelles.insert(requete->value(0).toString().trimmed(), requete->value(1).toString().trimmed());
    return libelles;
}

TLigneProvision& TdmTableauProvisions::LigneCompte(const QString& lettre, const QString& code,
                                                   const QString& libelle, const TSommesProvision& compte) {
    // The search goes through all the lines by account number, because the key also holds the kind
    // and could not find an account filed under another one.
    const QString& numero = compte.Numero;
    // An account that carries two kinds keeps the line of the first kind that found it.
    for (TLigneProvision& ligne : m_parCle)
        if (ligne.CodeCompte == numero)
            return ligne;
    TLigneProvision nouvelle;
    nouvelle.CodeProv = code;
    nouvelle.LibProv = libelle;
    nouvelle.CodeCompte = numero;
    nouvelle.LibCompte = compte.Libelle;
    // For kind A and an account 1511 the key is "APRVRC1511": kind first, then account. The
    // returned reference points into the map, and the callers finish with it before asking for
    // another line.
    return m_parCle.insert(lettre + code + numero, nouvelle).value();
}

void TdmTableauProvisions::PreparerTitre() {
    pplNumPiece->texte = QStringLiteral("13");
    // Reads m_lignes, so it must run after the calculation.
    ppmTitre->texte = m_lignes.isEmpty() ? QStringLiteral("TABLEAU DES PROVISIONS - ETAT NEANT")
                                         : QStringLiteral("TABLEAU DES PROVISIONS");
}

QVariant TdmTableauProvisions::ppJITPipelineGetFieldValue(int index, const QString& champ) const {
    // An index out of range gives an empty text, as does an unknown field name at the end.
    if (index < 0 || index >= m_lignes.size())
        return QString();
    const TLigneProvision& ligne = m_lignes.at(index);
    if (champ == QLatin1String("CODEPROV"))
        return ligne.CodeProv;
    if (champ == QLatin1String("LIBPROV"))
        return ligne.LibProv;
    if (champ == QLatin1String("CODECOMPTE"))
        return ligne.CodeCompte;
    if (champ == QLatin1String("LIBCOMPTE"))
        return ligne.LibCompte;
    // Same order as ChampsMontants, since the loop below pairs the two by index.
    const Montant* montants[] = {&ligne.ProvDeb, &ligne.ProvDot, &ligne.ProvReprise, &ligne.ProvFin};
    for (int i = 0; i < 4; ++i)
        if (champ == QLatin1String(ChampsMontants[i]))
            return montants[i]->versSql();
    return QString();
}

// ---- Layout of the document -----------------------------------------------------------------------------

void TdmTableauProvisions::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 13");
    rapport.legendeApercu = QStringLiteral("Tableau des provisions");
    ppmTitre->police.taille = 12;
    ppmTitre->police.gras = true;
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        ppBandeEnteteYBeforePrint(etat);
    };

    // The column heads, on every page of the table.
    TGroupe& tableau = rapport.ajouterGroupe(QStringLiteral("ppGroupTableau"), QStringLiteral("TABLEAU"));
    // The key is the same for all lines, so this group never breaks and spans the whole table; it
    // exists to carry the column heads.
    tableau.cle = [](const TSourceDonnees&, int) { return QString(); };
    tableau.repeterEntete = true;
    TBande& entete = tableau.entete();
    entete.hauteur = mm(14);
    entete.ajouter<TForme>(QStringLiteral("ppsCadreEntete"), 0, mm(1), LargeurTableau, mm(12));
    const struct {
        const char* nom;
        Longueur gauche;
        Longueur largeur;
        const char* texte;
    } titres[] = {
        {"pplNature", XCompte, XMontants - XCompte, "Nature de la provision"},
        {"pplDebut", XMontants, LargeurColonne, "Provisions au début de l'exercice"},
        {"pplDotations", XMontants + LargeurColonne, LargeurColonne, "Dotations de l'exercice Augmentation"},
        {"pplReprises", XMontants + LargeurColonne * 2, LargeurColonne, "Reprises de l'exercice Diminution"},
        {"pplFin", XMontants + LargeurColonne * 3, LargeurColonne, "Provisions à la fin de l'exercice"}};
    // The heading texts are decoded as UTF-8 for their accents; the element names are plain ASCII.
    for (const auto& t : titres) {
        auto* titre = entete.ajouter<TMemo>(QString::fromLatin1(t.nom), t.gauche, mm(2.5), t.largeur - mm(2),
                                            mm(10), QString::fromUtf8(t.texte));
        titre->police.taille = 9;
        titre->police.gras = true;
        titre->alignement = Qt::AlignHCenter;
        // A vertical rule before each amount column, 1 mm to its left: at 131, 169, 207 and 245
        // mm. The first heading has none, as the frame already closes that side.
        if (t.gauche != XCompte)
            entete.ajouter<TTrait>(QString::fromLatin1(t.nom) + QStringLiteral("Trait"), t.gauche - mm(1),
                                   mm(1), 0, mm(12), TTrait::Position::Gauche);
    }

    // One group per kind of provision, kept on one page, its label first.
    TGroupe& nature = rapport.ajouterGroupe(QStringLiteral("ppGroupProvision"), QStringLiteral("CODEPROV"));
    nature.garderEnsemble = true;
    TBande& enteteNature = nature.entete();
    enteteNature.hauteur = mm(7);
    // Printed in the group's header, so the kind's label appears above its accounts and not on
    // each line.
    auto* libelleNature = enteteNature.ajouter<TTexteDonnee>(QStringLiteral("ppDBLibProv"), mm(2), mm(2),
                                                             XMontants - mm(4), QStringLiteral("LIBPROV"));
    libelleNature->police.taille = 9.5;
    libelleNature->police.gras = true;

    TBande& detail = rapport.detail();
    detail.hauteur = mm(5);
    // One helper for texts and amounts: the flag both marks the field as an amount and aligns it
    // right.
    const auto champ = [&detail](const QString& nom, Longueur gauche, Longueur largeur,
                                 const QString& nomChamp, bool montant) {
        auto* donnee = detail.ajouter<TTexteDonnee>(nom, gauche, mm(0.8), largeur, nomChamp);
        donnee->police.taille = 9;
        donnee->montant = montant;
        donnee->alignement = montant ? Qt::AlignRight : Qt::AlignLeft;
    };
    champ(QStringLiteral("ppDBCodeCompte"), XCompte, LargeurCompte, QStringLiteral("CODECOMPTE"), false);
    champ(QStringLiteral("ppDBLibCompte"), XLibelle, LargeurLibelle, QStringLiteral("LIBCOMPTE"), false);
    // The right edges fall at 167, 205, 243 and 281 mm, the same as those of the totals below, so
    // the figures line up.
    for (int i = 0; i < 4; ++i)
        champ(QStringLiteral("ppDB") + QString::fromLatin1(ChampsMontants[i]), XMontants + LargeurColonne * i,
              LargeurMontant, QString::fromLatin1(ChampsMontants[i]), true);
    // Without a line the body stays blank.
    const auto siLignes = [this](TBande& bande) {
        // Decided at print time, because the layout is built before any lines exist and the next
        // run may have some where this one had none.
        bande.avantImpression = [this, &bande](const TEtatImpression&) {
            bande.visible = !m_lignes.isEmpty();
        };
    };
    siLignes(detail);
    siLignes(enteteNature);

    TBande& total = rapport.sommaire();
    total.hauteur = mm(16);
    total.ajouter<TTrait>(QStringLiteral("ppLigneTotal"), 0, mm(1), LargeurTableau, 0);
    auto* libelleTotal =
        total.ajouter<TEtiquette>(QStringLiteral("pplTotal"), XCompte, mm(2.5), QStringLiteral("Total"));
    libelleTotal->police.taille = 9.5;
    libelleTotal->police.gras = true;
    // Keeps the four cells so that the print handler can fill them; they are created without text.
    std::array<TEtiquette*, 4> totaux{};
    for (int i = 0; i < 4; ++i) {
        auto* cellule =
            total.ajouter<TEtiquette>(QStringLiteral("pplTotal") + QString::fromLatin1(ChampsMontants[i]),
                                      XMontants + LargeurColonne * i, mm(2.5), QString(), LargeurMontant);
        cellule->police.taille = 9.5;
        cellule->police.gras = true;
        cellule->alignement = Qt::AlignRight;
        totaux[static_cast<std::size_t>(i)] = cellule;
    }
    auto* note = total.ajouter<TEtiquette>(
        QStringLiteral("pplNote"), XCompte, mm(10),
        QStringLiteral(
            "Les diverses provisions sont détaillées en annexe de cette pièce (annexe non produite par "
            "Kelm)."));
    note->police.taille = 8.5;
    // The array is captured by copy because it is local and the handler runs long after this
    // method has returned. The pointers in it still lead to the report's cells, which take the
    // totals of the latest run.
    total.avantImpression = [this, totaux](const TEtatImpression&) {
        for (std::size_t i = 0; i < 4; ++i)
            totaux[i]->texte = FormaterMontant(m_totaux[i]);
    };
}

void TdmTableauProvisions::ppBandeEnteteYBeforePrint(const TEtatImpression& etat) {
    // Written again for each header, as the number changes from page to page.
    pplNumPage->texte = QString::number(etat.numeroPage());
}
