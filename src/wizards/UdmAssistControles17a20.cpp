/*
 * Runs and prints three checks on an establishment's ledger, numbered 17, 18 and 20. The
 * constructor lays out the report region of each check, then registers two callbacks for it with
 * the module: one reads the accounts and leaves its figures in members, the other turns those
 * figures into report text. Printing therefore depends on the check having run before, since it
 * uses both the members and the result or case that the module holds for that number. The suffixes
 * of the members differ from the control numbers: C16 goes with control 17, C15 with 18 and C18
 * with 20.
 */
#include "UdmAssistControles17a20.h"

#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistControlesRequetes.h"
#include "UdmAssistControlesTableaux.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

#include <algorithm>

using CalculsSql::MontantColonne;

namespace {

const QString PasDAnomalie = QStringLiteral("PAS D'ANOMALIE");

// Control 18: the investments, the financing, and the amortisation of subsidies that the financing by
// subsidies ("13") takes back out.
const QStringList Investissements = {QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("23"),
                                     QStringLiteral("26")};
const QStringList Financements = {QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("13"),
                                  QStringLiteral("237"), QStringLiteral("238")};
// These numbers also start with "13", so Controle18 meets such an account twice: credits of 50 on
// 1391 are added with the financing, then subtracted, and count for nothing.
const QString AmortissementSubventions = QStringLiteral("139");

// The test is on the start of the number, so "21" takes in 21, 2135 and 218. One match is enough,
// which keeps an account from being added twice to the same total.
bool CommencePar(const QString& numero, const QStringList& prefixes) {
    return std::any_of(prefixes.cbegin(), prefixes.cend(),
                       [&numero](const QString& prefixe) { return numero.startsWith(prefixe); });
}

// Control 20's frames: two rows of a quarter inch in a frame.
const Longueur HauteurRangee = pouces(0.25);
const Longueur MargeCadre = pouces(0.03125);
const Longueur LargeurCadre = mm(180);
const Longueur EcartEtatC18 = pouces(0.1);

} // namespace

// The sections come before the registrations because the printing callbacks write into the
// elements built there. The callbacks capture this, so they must not be called once this object is
// destroyed.
TControles17a20::TControles17a20(TdmAssistControles& module) : TGroupeControles(module) {
    ConstruireSectionC16();
    ConstruireSectionC15();
    ConstruireSectionC18();
    module.DefinirControle(
        17, [this](int& cas) { return Controle17(cas); }, [this](int n) { EditerControle17(n); });
    module.DefinirControle(
        18, [this](int& cas) { return Controle18(cas); }, [this](int n) { EditerControle18(n); });
    module.DefinirControle(
        20, [this](int& cas) { return Controle20(cas); }, [this](int n) { EditerControle20(n); });
}

TControles17a20::~TControles17a20() = default;

// ---- Control 17: carried-forward balances --------------------------------------------------------------

quint8 TControles17a20::Controle17(int&) {
    // Emptied first so that a second run doesn't add its rows to those of the previous one.
    m_lignesC16.clear();
    const QString crediteur = QStringLiteral("REPNC");
    // Both functions are read in one go and the list is walked twice: the REPND accounts can be
    // judged only once it is known whether a REPNC account has a balance. Accounts whose debits
    // equal their credits are left out in both passes.
    const QList<TCompteFonction> comptes = SelectComptesFonction({crediteur, QStringLiteral("REPND")});
    for (const TCompteFonction& compte : comptes)
        if (compte.Fonction == crediteur && compte.Debit != compte.Credit)
            m_lignesC16.append({compte.Numero, Montant(), compte.Credit - compte.Debit});
    // A debit carry-forward is an anomaly only beside a credit one.
    quint8 resultat = ResultatSansAnomalie;
    if (!m_lignesC16.isEmpty()) {
        for (const TCompteFonction& compte : comptes) {
            if (compte.Fonction == crediteur || compte.Debit == compte.Credit)
                continue;
            // Reached only with at least one REPNC row already in the list. For example, a REPNC
            // account with credits of 500 and a REPND account with debits of 200 give two rows,
            // 500 in credit and 200 in debit, and a blocking result.
            resultat = ResultatBloquant;
            m_lignesC16.append({compte.Numero, compte.Debit - compte.Credit, Montant()});
        }
    }
    // REPNC rows found alone are no anomaly, so they are dropped: the list holds rows only when
    // the result is blocking.
    if (resultat != ResultatBloquant)
        m_lignesC16.clear();
    return resultat;
}

void TControles17a20::ConstruireSectionC16() {
    TRegion& region = Module().Region(17);
    m_tableauC16 = std::make_unique<TTableauSection>(
        region, &Module().TitreRegion(17), QStringLiteral("ppSousRapportC16"),
        QList<TColonneSection>{
            {QStringLiteral("COMPTE_C16"), QStringLiteral("Compte"), mm(30)},
            {QStringLiteral("CREDIT_C16"), QStringLiteral("Solde créditeur"), mm(40), true},
            {QStringLiteral("DEBIT_C16"), QStringLiteral("Solde débiteur"), mm(40), true}});
    // The state text sits in the table's summary band, so the table has to exist first. The band
    // is then sized to one line plus the 1 mm by which the text is set down from its top.
    m_etatC16 =
        TexteSection(m_tableauC16->Sommaire(), QStringLiteral("ppLEtatC16"), MargeSection, mm(1), 0, true);
    m_tableauC16->Sommaire().hauteur = LigneSection + mm(1);
}

void TControles17a20::EditerControle17(int numero) {
    switch (Module().Resultat(numero).Resultat) {
    case ResultatBloquant:
        // The table receives the row count now and gets its cells through the callback, which
        // reads m_lignesC16 by index. The list must keep those rows for as long as the callback
        // can be called.
        m_tableauC16->Afficher(int(m_lignesC16.size()), [this](int ligne, const QString& champ) {
            const TLigneReportANouveau& l = m_lignesC16.at(ligne);
            if (champ == QLatin1String("COMPTE_C16"))
                return l.Compte;
            return TdmModeleModule::FormaterMontantMasque(champ == QLatin1String("DEBIT_C16") ? l.Debit
                                                                                              : l.Credit);
        });
        m_etatC16->texte = QStringLiteral("ANOMALIE BLOQUANTE");
        break;
    case ResultatSansAnomalie:
        // No rows: neither the headings nor the lines print.
        m_tableauC16->Afficher(0, {});
        m_etatC16->texte = PasDAnomalie;
        break;
    default:
        Module().MasquerRegion(numero);
        break;
    }
}

// ---- Control 18: investments financed from the reserves -------------------------------------------------

quint8 TControles17a20::Controle18(int& cas) {
    // Case 0 matches no sentence in EditerControle18, which then hides the region.
    if (CodeReseau == 0) {
        cas = 0;
        return ResultatSansObjet;
    }
    // The year's lines of the accounts of every prefix, summed by account; each account is then counted
    // by its prefixes.
    TParametresSql parametres = CalculsSql::ParametresEtablissement();
    QStringList conditions;
    const QStringList prefixes = Investissements + Financements;
    // Each prefix gets its own bound parameter, :PREFIXE_0 onwards, and a matching LIKE condition.
    // The names are numbered from the joined list, so a prefix added to either constant enters the
    // query without further change.
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        const QString marque = QStringLiteral(":PREFIXE_%1").arg(i);
        parametres.insert(marque, prefixes.at(i) + QLatin1Char('%'));
        conditions << QStringLiteral("UPPER(CCG.NUMERO) LIKE UPPER(%1)").arg(marque);
    }
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    // The test for a null ORIGINE is needed because in SQL a comparison with NULL is not true:
    // without it, entries with no origin would be lost along with the 'BE' ones.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT UPPER(CCG.NUMERO), CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
                       " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5))"
                       " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                       " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
                       " AND (ECR.ORIGINE IS NULL OR ECR.ORIGINE <> 'BE')"
                       " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND (%1) GROUP BY CCG.COMPTE_CG_ID")
            .arg(conditions.join(QStringLiteral(" OR "))),
        parametres);
    Montant investissements;
    Montant financements;
    while (TdmModeleModule::Suivant(requete)) {
        const QString numero = requete.value(0).toString();
        // The tests are independent, not alternatives, because 237 and 238 also start with "23".
        // An account 2381 with debits of 300 and credits of 100 adds 300 to the investments and
        // 100 to the financing, so it weighs 200 in the difference.
        if (CommencePar(numero, Investissements))
            investissements += MontantColonne(requete, 1);
        if (CommencePar(numero, Financements))
            financements += MontantColonne(requete, 2);
        // "13" took the amortisation of subsidies in: it finances nothing.
        if (numero.startsWith(AmortissementSubventions))
            financements -= MontantColonne(requete, 2);
    }
    m_immo = investissements - financements;
    // The case only chooses the sentence to print: 2 for a difference of exactly zero, 1 for any
    // other. The result is the same for both.
    cas = m_immo.estNul() ? 2 : 1;
    return ResultatSansAnomalie;
}

void TControles17a20::ConstruireSectionC15() {
    TRegion& region = Module().Region(18);
    TMemo& titre = Module().TitreRegion(18);
    m_etatC15 = TexteSection(region, QStringLiteral("ppRTEtatC15"), MargeSection, titre.haut + titre.hauteur);
    m_etatC15->sous = &titre;
    m_commentairesC15 = region.ajouter<TMemo>(QStringLiteral("ppmCommentairesC15"), MargeSection,
                                              m_etatC15->haut + LigneSection + mm(1), mm(260), LigneSection);
    m_commentairesC15->police = PoliceSection();
    m_commentairesC15->etirer = true;
    m_commentairesC15->sous = m_etatC15;
}

void TControles17a20::EditerControle18(int numero) {
    switch (Module().Resultat(numero).Cas) {
    case 1:
        m_etatC15->texte =
            QStringLiteral("Vous avez immobilisé sur vos réserves  :    ") + FormaterMontant(m_immo);
        break;
    case 2:
        m_etatC15->texte = QStringLiteral("Aucune immobilisation sur réserves");
        break;
    default:
        Module().MasquerRegion(numero);
        return;
    }
    m_commentairesC15->texte =
        QStringLiteral("Attention, le contrôle ne prend pas en compte les OAR et les ORDV sur ces comptes");
}

// ---- Control 20: investment subsidies and their amortisation -------------------------------------------

quint8 TControles17a20::Controle20(int& cas) {
    cas = 1;
    // The query returns no row for a function without entries, so its four sums keep what this
    // reset gives them. Without it they would keep the figures of an earlier run.
    m_c18 = {};
    if (CodeReseau == 0) {
        cas = 0;
        return ResultatSansObjet;
    }
    TParametresSql parametres = CalculsSql::ParametresEtablissement();
    parametres.insert(QStringLiteral(":AMFIN"), QStringLiteral("AMFIN"));
    parametres.insert(QStringLiteral(":SUBIN"), QStringLiteral("SUBIN"));
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    // One row per function, AMFIN or SUBIN, with the 'BE' entries summed apart from the others.
    // Accounts are tied to a function through their reference account, so those sharing a
    // reference are summed together.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT FOC.FONCTION_ID,"
                       " CAST(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.DEBIT END) AS DECIMAL(19,5)),"
                       " CAST(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.CREDIT END) AS DECIMAL(19,5)),"
                       " CAST(SUM(CASE WHEN ECR.ORIGINE IS NULL OR ECR.ORIGINE <> 'BE' THEN LEC.DEBIT END)"
                       " AS DECIMAL(19,5)),"
                       " CAST(SUM(CASE WHEN ECR.ORIGINE IS NULL OR ECR.ORIGINE <> 'BE' THEN LEC.CREDIT END)"
                       " AS DECIMAL(19,5))"
                       " FROM COMPTES_CG CCG JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = "
                       "CCG.COMPTE_REFERENCE_ID"
                       " AND FOC.FONCTION_ID IN (:AMFIN, :SUBIN)"
                       " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                       " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
                       " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID GROUP BY FOC.FONCTION_ID"),
        parametres);
    TSubventions& s = m_c18;
    while (TdmModeleModule::Suivant(requete)) {
        const bool amortissement = requete.value(0).toString() == QLatin1String("AMFIN");
        (amortissement ? s.AFD0 : s.SBD0) = MontantColonne(requete, 1);
        (amortissement ? s.AFC0 : s.SBC0) = MontantColonne(requete, 2);
        (amortissement ? s.AFD : s.SBD) = MontantColonne(requete, 3);
        (amortissement ? s.AFC : s.SBC) = MontantColonne(requete, 4);
    }
    // The two balances are taken in opposite directions, debits less credits for AMFIN and credits
    // less debits for SUBIN, so that they can be compared directly. The members ending in 0 hold
    // the 'BE' sums.
    s.SoldeAmfin = (s.AFD0 + s.AFD) - (s.AFC0 + s.AFC);
    s.SoldeSubin = (s.SBC0 + s.SBC) - (s.SBD0 + s.SBD);
    // Equal balances pass. With 300 on each side, the year's AMFIN credits are then compared with
    // the year's SUBIN debits: 50 against 50 is no anomaly, 50 against 40 is a non-blocking one.
    // Both outcomes keep case 1, and Virement tells them apart when printing. With 400 for AMFIN
    // against 300 for SUBIN, the result is blocking, under case 2.
    if (s.SoldeSubin >= s.SoldeAmfin) {
        // The subsidies written off in the year leave both sides by the same amount.
        s.Virement = s.AFC != s.SBD;
        return s.Virement ? ResultatNonBloquant : ResultatSansAnomalie;
    }
    cas = 2;
    return ResultatBloquant;
}

void TControles17a20::ConstruireSectionC18() {
    TRegion& region = Module().Region(20);
    TMemo& titre = Module().TitreRegion(20);
    // Two rows of 0.25 inch and a margin of 0.03125 inch above and below make 0.5625 inch.
    const Longueur hauteurCadre = 2 * MargeCadre + 2 * HauteurRangee;
    const auto cadre = [&region, hauteurCadre](const QString& nom, const TElement* sous, Longueur ecart) {
        TCadreC18 c;
        c.Region = region.ajouter<TRegion>(nom, MargeSection, sous->haut + sous->hauteur + ecart,
                                           LargeurCadre, hauteurCadre);
        // The cast only removes the const added by the parameter: both calls below pass elements
        // that are not const.
        c.Region->sous = const_cast<TElement*>(sous);
        c.Region->ajouter<TForme>(nom + QStringLiteral("_Cadre"), 0, 0, LargeurCadre, hauteurCadre);
        // Expects a name starting with "ppRegion". From "ppRegionC18_Ano1" it keeps "C18_Ano1", so
        // the first label becomes "pplLibC18_Ano1_1" and names stay distinct between the two
        // frames.
        const QString suffixe = nom.mid(QStringLiteral("ppRegion").size());
        for (int i = 0; i < 2; ++i) {
            const Longueur haut = MargeCadre + HauteurRangee * i;
            const QString rang = suffixe + QLatin1Char('_') + QString::number(i + 1);
            c.Rangees[i].Libelle =
                TexteSection(*c.Region, QStringLiteral("pplLib") + rang, mm(3), haut, mm(120));
            TexteSection(*c.Region, QStringLiteral("pplDeuxPoints") + rang, mm(124), haut)->texte =
                QStringLiteral(" : ");
            c.Rangees[i].Montant = TexteSection(*c.Region, QStringLiteral("pplMnt") + rang, mm(130), haut,
                                                mm(45), false, Qt::AlignRight);
        }
        return c;
    };
    // The second frame shows alone, in the place of the first.
    m_cadreC18Ano1 = cadre(QStringLiteral("ppRegionC18_Ano1"), &titre, mm(1));
    // Placed from the first frame's position and height, so the first has to be built before it.
    m_cadreC18Ano2 = cadre(QStringLiteral("ppRegionC18_Ano2"), m_cadreC18Ano1.Region, 0);
    // Each frame moves up into the place of a hidden one above it, the state text too.
    m_etatC18 = TexteSection(region, QStringLiteral("ppRTEtatC18"), MargeSection,
                             m_cadreC18Ano2.Region->haut + hauteurCadre + EcartEtatC18, 0, true);
    m_etatC18->sous = m_cadreC18Ano2.Region;
}

void TControles17a20::EditerControle20(int numero) {
    const auto remplir = [](const TCadreC18& cadre, const QString& libelle1, const Montant& montant1,
                            const QString& libelle2, const Montant& montant2) {
        cadre.Rangees[0].Libelle->texte = libelle1;
        cadre.Rangees[0].Montant->texte = FormaterMontant(montant1);
        cadre.Rangees[1].Libelle->texte = libelle2;
        cadre.Rangees[1].Montant->texte = FormaterMontant(montant2);
    };
    const TListesControles& resultat = Module().Resultat(numero);
    const bool cas1 = resultat.Cas == 1;
    const bool cas2 = resultat.Cas == 2;
    if (!cas1 && !cas2) {
        Module().MasquerRegion(numero);
        return;
    }
    // The two conditions exclude each other, so at most one frame shows. Both are set on every
    // call, which undoes what an earlier printing left.
    m_cadreC18Ano1.Region->visible = cas2;
    m_cadreC18Ano2.Region->visible = cas1 && m_c18.Virement;
    // The state text keeps its gap below a frame; alone, it follows the title.
    const TRegion& dernier = *m_cadreC18Ano2.Region;
    // Worked out again from the second frame, even when that one is hidden, because the text was
    // attached below it when the section was built. Only the gap depends on whether a frame shows.
    m_etatC18->haut = dernier.haut + dernier.hauteur +
                      (m_cadreC18Ano1.Region->visible || dernier.visible ? EcartEtatC18 : Longueur(0));
    if (cas2) {
        remplir(m_cadreC18Ano1, QStringLiteral("Débits des 139      "), m_c18.SoldeAmfin,
                QStringLiteral("Crédits des 131/138 "), m_c18.SoldeSubin);
        m_etatC18->texte = QStringLiteral("ANOMALIE BLOQUANTE");
    } else if (m_c18.Virement) {
        remplir(m_cadreC18Ano2, QStringLiteral("Débits des opérations de l'exercice des 131/138"), m_c18.SBD,
                QStringLiteral("Crédits des opérations de l'exercice du 139"), m_c18.AFC);
        m_etatC18->texte = QStringLiteral("ANOMALIE NON BLOQUANTE");
    } else {
        m_etatC18->texte = PasDAnomalie;
    }
}
