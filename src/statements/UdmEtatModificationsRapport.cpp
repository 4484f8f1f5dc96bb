/*
 * Lays out the statement on the report: ConstruireRapport creates the bands, cells and callbacks,
 * and the callbacks then run while the lines are printed. Everything is first placed for the
 * layout with operation codes; the callback run before printing moves or hides the designation
 * columns according to ParTypeOperation, so the flag is read at print time and not when the report
 * is built. Cells find their values by field name, NUM_PAGE cutting the groups. The last kind of
 * line met is shared between callbacks, so the lines must arrive sorted by page group, then by
 * kind.
 */
#include "UdmEtatModifications.h"

#include "UGlobals.h"

#include <memory>

namespace {

// Columns from the left margin: the designation of the operations (kind, DBM number, date, operation
// code), then four services of two amounts each.
const Longueur XServices = mm(102);
// Four services of 45.5 mm after the 102 mm of designation give a table 284 mm wide, hence the
// landscape page. Widening one of these columns widens the whole table, since LargeurTableau is
// derived from them.
const Longueur LargeurService = mm(45.5);
const Longueur LargeurMontant = LargeurService / 2;
const Longueur LargeurTableau = XServices + 4 * LargeurService;
const Longueur HauteurLigne = mm(5);

// Left edges and one width, measured from the left margin. The number, date and type columns have
// the same width in both layouts, so those widths are separate constants.
struct TColonnesDesignation {
    Longueur VoteInfo, LargeurVoteInfo, NoDbm, Date, Type;
};
// With the operation codes, and without them ("par DBM"): the type column goes, the others widen.
const TColonnesDesignation AvecTypes{0, mm(52), mm(52), mm(70), mm(90)};
// Without the type column its 12 mm go to the kind, which grows from 52 to 64 mm; the number and
// the date keep their widths and shift right. The date then runs from 82 to 102 mm and meets the
// first service. Type is set to XServices, where no width is left, and its cells are hidden.
const TColonnesDesignation SansTypes{0, mm(64), mm(64), mm(82), XServices};
const Longueur LargeurNoDbm = mm(18);
const Longueur LargeurDate = mm(20);
const Longueur LargeurType = mm(12);

// Left edge of an amount column, service counting from 0. For the receipts of the third service:
// 102 + 2 * 45.5 + 22.75 = 215.75 mm. Titles, detail amounts and totals all take their position
// from here, which keeps them aligned.
Longueur XMontant(int service, bool recette) {
    return XServices + service * LargeurService + (recette ? LargeurMontant : 0);
}

// A framed title cell of the column titles.
TMemo* Case(TConteneurElements& bande, const QString& nom, Longueur gauche, Longueur haut, Longueur largeur,
            Longueur hauteur, const QString& texte) {
    // The frame and its text are two elements named from the same suffix, "pps" for the frame and
    // "ppm" for the memo. The callback run before printing looks the frames up by these names, so
    // a renamed cell must be renamed there too.
    bande.ajouter<TForme>(QStringLiteral("pps") + nom, gauche, haut, largeur, hauteur);
    auto* memo = bande.ajouter<TMemo>(QStringLiteral("ppm") + nom, gauche + mm(0.5), haut + mm(0.8),
                                      largeur - mm(1), hauteur - mm(1), texte);
    memo->police = Police(7, true);
    memo->alignement = Qt::AlignHCenter;
    return memo;
}

// Sets the style and hands back the element with its own type, so a cell can be created and styled
// in one expression. The alignment is overwritten even when the caller gives none: it then becomes
// left.
template <class T> T* Placer(T* element, const TPolice& police, Qt::Alignment alignement = Qt::AlignLeft) {
    element->police = police;
    element->alignement = alignement;
    return element;
}

// Which run of kinds of line the detail is in: the kind prints once per run and again at the top of a page.
struct TSuiteVoteInfo {
    // Text and page of the last detail line handled; an empty text means that no run has begun.
    QString Texte;
    int Page = 0;
};

} // namespace

// Elements are added to the report under fixed names, so this is meant to run once per report.
// Choices that depend on ParTypeOperation belong in the last callback, not in the body, which has
// no knowledge of the layout that will be asked for.
void TdmEtatModifications::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("Etat modifications apportées au budget");
    rapport.legendeApercu = QStringLiteral("Etat des modifications apportées au budget");
    rapport.format.orientation = QPageLayout::Landscape;
    ConfigurerEntete(0);
    ppmTitre->texte = QStringLiteral("ETAT  DES  MODIFICATIONS  APPORTEES  AU  BUDGET");
    ppmTitre->police = Police(12, true);

    // Held by a shared pointer because the callbacks outlive this method: each one that captures
    // it keeps the state alive, and all of them see the same run.
    auto suite = std::make_shared<TSuiteVoteInfo>();
    TBande& entete = rapport.entete();
    entete.avantImpression = [this](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPage());
    };

    // One page group per service type and page of columns.
    TGroupe& pages = rapport.ajouterGroupe(QStringLiteral("NUM_PAGE"), QStringLiteral("NUM_PAGE"));
    // A change of NUM_PAGE starts a new sheet. When a group overflows its sheet, the titles are
    // repeated, so the continued lines keep their service codes above them.
    pages.nouvellePage = true;
    pages.repeterEntete = true;
    TBande& titres = pages.entete();
    // 7 mm for the service type, then 20 mm of titles. On the left these are 5 + 15 mm; on the
    // right 5 mm for "SERVICES", 5 for the code and 10 for the amount titles. Both sides must end
    // at 27 mm for the frames to close on the same line.
    titres.hauteur = mm(27);
    auto* type = titres.ajouter<TTexteDonnee>(QStringLiteral("ppDBTypeService"), 0, 0, LargeurTableau,
                                              QStringLiteral("TYPE_SERVICE"));
    Placer(type, Police(11, true), Qt::AlignHCenter);
    const Longueur haut = mm(7);
    Case(titres, QStringLiteral("Designation"), 0, haut, XServices, mm(5),
         QStringLiteral("DESIGNATION DES OPERATIONS"));
    Case(titres, QStringLiteral("Services"), XServices, haut, 4 * LargeurService, mm(5),
         QStringLiteral("SERVICES"));
    // The four memos are kept in variables since their place, width or visibility is decided again
    // before each printing.
    TMemo* voteInfo = Case(titres, QStringLiteral("VoteInfo"), 0, haut + mm(5), AvecTypes.LargeurVoteInfo,
                           mm(15), QStringLiteral("Vote / Info"));
    TMemo* noDbm = Case(titres, QStringLiteral("NoDbm"), AvecTypes.NoDbm, haut + mm(5), LargeurNoDbm, mm(15),
                        QStringLiteral("N° DBM"));
    TMemo* date = Case(titres, QStringLiteral("Date"), AvecTypes.Date, haut + mm(5), LargeurDate, mm(15),
                       QStringLiteral("Date"));
    TMemo* typeOp = Case(titres, QStringLiteral("Type"), AvecTypes.Type, haut + mm(5), LargeurType, mm(15),
                         QStringLiteral("Type"));
    for (int s = 0; s < 4; ++s) {
        const QString n = QString::number(s + 1);
        titres.ajouter<TForme>(QStringLiteral("ppsCode") + n, XMontant(s, false), haut + mm(5),
                               LargeurService, mm(5));
        Placer(titres.ajouter<TTexteDonnee>(QStringLiteral("ppDBCode") + n, XMontant(s, false) + mm(0.5),
                                            haut + mm(5.8), LargeurService - mm(1),
                                            QStringLiteral("SCODE") + n),
               Police(8, true), Qt::AlignHCenter);
        Case(titres, QStringLiteral("Credit") + n, XMontant(s, false), haut + mm(10), LargeurMontant, mm(10),
             QStringLiteral("Ouverture de crédits"));
        Case(titres, QStringLiteral("Recette") + n, XMontant(s, true), haut + mm(10), LargeurMontant, mm(10),
             QStringLiteral(" Prév. de  recettes"));
    }
    // Forgetting the text makes the next line print its kind, even if it is the same as the last
    // one of the previous group.
    titres.avantImpression = [suite](const TEtatImpression&) { suite->Texte.clear(); };

    // Detail cells carry no frame: they are bare texts set 0.8 mm down in a 5 mm line.
    TBande& detail = rapport.detail();
    detail.hauteur = HauteurLigne;
    auto* texteVoteInfo =
        Placer(detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBVoteInfo"), mm(0.5), mm(0.8),
                                            AvecTypes.LargeurVoteInfo - mm(1), QStringLiteral("VOTE_INFO")),
               Police(8));
    auto* texteNoDbm =
        Placer(detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBNoDbm"), AvecTypes.NoDbm, mm(0.8),
                                            LargeurNoDbm - mm(1), QStringLiteral("NO_DBM")),
               Police(8), Qt::AlignRight);
    // Number 0, a DBM of negative number, prints blank.
    texteNoDbm->format = [](const QVariant& valeur) {
        return valeur.toString() == QLatin1String("0") ? QString() : valeur.toString();
    };
    auto* texteDate =
        Placer(detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBDateValid"), AvecTypes.Date, mm(0.8),
                                            LargeurDate - mm(1), QStringLiteral("DATE_VALID")),
               Police(8), Qt::AlignHCenter);
    texteDate->format = [](const QVariant& valeur) {
        return valeur.isNull() ? QString() : valeur.toDate().toString(FormatDateCourt);
    };
    auto* texteType =
        Placer(detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBTypeOp"), AvecTypes.Type, mm(0.8),
                                            LargeurType - mm(1), QStringLiteral("TYPE_OP")),
               Police(8), Qt::AlignHCenter);
    TBande& pied = pages.pied();
    pied.hauteur = mm(7);
    pied.ajouter<TTrait>(QStringLiteral("ppTraitTotaux"), 0, mm(0.5), LargeurTableau, 0);
    Placer(Etiquette(pied, QStringLiteral("pplTotaux"), mm(0.5), mm(1.5), QStringLiteral("TOTAUX"), mm(40),
                     Police(8, true)),
           Police(8, true));
    // Credit and receipt totals alternate: service s has its credits at 2 * s and its receipts at
    // 2 * s + 1, so the receipts of the third service (s = 2) are at index 5. The footer callback
    // relies on the same order.
    std::array<TVariable*, 8> totaux{};
    for (int s = 0; s < 4; ++s) {
        for (bool recette : {false, true}) {
            // The field name serves both the detail cell and its total, for instance RECETTE3 for
            // s = 2, so the sum is taken over the very column printed above it.
            const QString champ =
                (recette ? QStringLiteral("RECETTE") : QStringLiteral("CREDIT")) + QString::number(s + 1);
            auto* montant = detail.ajouter<TTexteDonnee>(QStringLiteral("ppDB") + champ, XMontant(s, recette),
                                                         mm(0.8), LargeurMontant - mm(1), champ);
            montant->montant = true;
            Placer(montant, Police(8), Qt::AlignRight);
            auto* total =
                pied.ajouter<TVariable>(QStringLiteral("ppTotal") + champ, XMontant(s, recette), mm(1.5),
                                        LargeurMontant - mm(1), TVariable::Calcul::Somme, champ);
            total->montant = true;
            // The sum starts again with each NUM_PAGE group, not with each sheet: a group that
            // runs over two sheets has one total for all its lines.
            total->remise = TVariable::Remise::Groupe;
            total->groupe = &pages;
            Placer(total, Police(8, true), Qt::AlignRight);
            totaux[static_cast<std::size_t>(2 * s + (recette ? 1 : 0))] = total;
        }
    }
    detail.avantImpression = [texteVoteInfo, suite](const TEtatImpression& etat) {
        const QString texte = etat.valeur(QStringLiteral("VOTE_INFO")).toString();
        // The kind is shown when it differs from the line before or when the sheet has changed.
        // Three "Vote" lines with a sheet break after the second show it on the first and the
        // third. The state is updated after the test, hidden or not; updating it first would hide
        // every kind.
        texteVoteInfo->visible = texte != suite->Texte || etat.numeroPageAbsolu() != suite->Page;
        suite->Texte = texte;
        suite->Page = etat.numeroPageAbsolu();
    };
    // A column without service totals nothing.
    pied.avantImpression = [totaux](const TEtatImpression& etat) {
        // One line's codes decide for the whole group, so lines sharing a NUM_PAGE need the same
        // SCODE1 to SCODE4. The "TOTAUX" column has a non-empty code and therefore keeps its
        // totals.
        for (int s = 0; s < 4; ++s) {
            const bool service = !etat.valeur(QStringLiteral("SCODE%1").arg(s + 1)).toString().isEmpty();
            totaux[static_cast<std::size_t>(2 * s)]->visible = service;
            totaux[static_cast<std::size_t>(2 * s + 1)]->visible = service;
        }
    };

    // The layout "par DBM" has no operation code: its column goes and the others widen.
    rapport.avantImpression = [this, voteInfo, noDbm, date, typeOp, texteVoteInfo, texteNoDbm, texteDate,
                               texteType, suite] {
        pprDocumentBeforePrint();
        // A reference to one of the two constants, so nothing is copied and both layouts go
        // through the same assignments. Each value is set again in either case, which lets a
        // report printed one way be printed the other way next.
        const TColonnesDesignation& c = ParTypeOperation ? AvecTypes : SansTypes;
        TRapport& r = pprDocument;
        for (const char* forme : {"ppsVoteInfo", "ppsNoDbm", "ppsDate", "ppsType"}) {
            auto* cadre = r.element<TForme>(QString::fromLatin1(forme));
            // Dropping the "pps" prefix leaves the cell's suffix: "ppsNoDbm" gives "NoDbm". What
            // is left for the last branch is the type frame, hidden rather than moved.
            const QString nom = QString::fromLatin1(forme).mid(3);
            if (nom == QLatin1String("VoteInfo"))
                cadre->largeur = c.LargeurVoteInfo;
            else if (nom == QLatin1String("NoDbm"))
                cadre->gauche = c.NoDbm;
            else if (nom == QLatin1String("Date"))
                cadre->gauche = c.Date;
            else
                cadre->visible = ParTypeOperation;
        }
        // Memos and detail texts must follow their frames by hand. The title memos keep the 0.5 mm
        // inset given by Case, while the number and date texts start on the column's edge.
        voteInfo->largeur = c.LargeurVoteInfo - mm(1);
        texteVoteInfo->largeur = c.LargeurVoteInfo - mm(1);
        noDbm->gauche = c.NoDbm + mm(0.5);
        texteNoDbm->gauche = c.NoDbm;
        date->gauche = c.Date + mm(0.5);
        texteDate->gauche = c.Date;
        typeOp->visible = ParTypeOperation;
        texteType->visible = ParTypeOperation;
        // A second printing of the same report must not inherit the last kind and page of the
        // first one, or its first line could lose its kind.
        suite->Texte.clear();
        suite->Page = 0;
    };
}
