/*
 * Builds an establishment's payment orders in memory, sorts them by date, then numbers and writes
 * them. generer collects the advances, trips and licence refunds in m_ordres, each with its
 * payments; ecrire turns one order into its rows and one ledger entry. Nothing but the payees is
 * written before the sort, because the numbers must follow the dates. Advances draw from the
 * year's random source, the rest from a separate one seeded by the establishment's id.
 */
#include "OrdresPaiement.h"

#include <algorithm>

namespace {

// The agency's trips fill three pages of 25 payments on 4671 with its three advances.
constexpr int SortiesAgence = 26;
constexpr int SortiesEtablissement = 4;

// The offset counts from 0, so 0 is 1 January; in a leap year 364 is 30 December. The clamp keeps
// a date inside the year, though the offsets computed below stay under 340.
QDate jour(int jourDeLAnnee) {
    return Annee::date(1, 1).addDays(std::clamp(jourDeLAnnee, 0, 364));
}

// The trips' own chance, so that the rest of the year draws what it drew before them.
std::uint64_t graine(const QString& etablissement) {
    // Each UTF-16 unit is mixed in by XOR and a multiplication whose unsigned overflow simply
    // wraps. The result depends on the id alone, so an establishment gets the same trips on each
    // run.
    std::uint64_t valeur = 1469598103934665603ULL;
    for (const QChar c : etablissement)
        valeur = (valeur ^ c.unicode()) * 1099511628211ULL;
    return valeur;
}

} // namespace

OrdresPaiementDemo::OrdresPaiementDemo(Annee& annee, const Etablissement& e, TBordereau bordereau)
    : m_annee(annee), m_e(e), m_bordereau(std::move(bordereau)) {}

int OrdresPaiementDemo::destinataire(const QString& raisonSociale) {
    const int id = m_annee.nouvelId();
    m_annee.sortie
        .table(Annee::baseAnnuelle(), QStringLiteral("DESTINATAIRES_PAIEMENTS"),
               {QStringLiteral("DESTINATAIRE_PAIEMENT_ID"), QStringLiteral("RAISON_SOCIALE")})
        .ligne({id, raisonSociale});
    return id;
}

// Meant to run once per object: m_ordres is not emptied afterwards and numbering restarts at 1, so
// a second call would write the first orders again.
void OrdresPaiementDemo::generer() {
    Sortie& s = m_annee.sortie;
    const int association = m_annee.nouvelId();
    s.table(Annee::baseAnnuelle(), QStringLiteral("BENEFICIAIRES_PAIEMENTS"),
            {QStringLiteral("BENEFICIAIRE_PAIEMENT_ID"), QStringLiteral("RAISON_SOCIALE")})
        .ligne({association, QStringLiteral("Association sportive - ") + m_e.abrege});
    const QString avances = QStringLiteral("4671");
    const QString divers = QStringLiteral("4678");
    // The advances on subsidies, drawn from the year's chance as they always were.
    const int n = 3 * m_annee.echelle;
    // Multiplying before dividing spreads the orders evenly in integer arithmetic: with n = 3 the
    // offsets are 30, 130 and 230. This loop runs for annex budgets too, which is why the
    // association is created before the test on `support`.
    for (int k = 0; k < n; ++k)
        m_ordres.push_back({jour(30 + k * 300 / n),
                            0,
                            {{avances, 'B', association, m_annee.hasard.centimes(10000, 80000),
                              QStringLiteral("Avance sur subvention"), 1}}});

    if (m_e.support.isEmpty()) {
        Hasard hasard(graine(m_e.id));
        const int cars = destinataire(QStringLiteral("Autocars du Lyonnais - ") + m_e.abrege);
        const int hebergement =
            destinataire(QStringLiteral("Centre d'hébergement des Alpes - ") + m_e.abrege);
        // At scale 1 the agency's 26 trips put 52 payments on 4671, two each, and the three
        // advances bring them to 55, five of them on the third page.
        const int sorties = (m_e.agence ? SortiesAgence : SortiesEtablissement) * m_annee.echelle;
        for (int k = 0; k < sorties; ++k) {
            // Four trips start from offsets 35, 110, 185 and 260, each shifted by a few days drawn
            // at random.
            const QDate date = jour(35 + k * 300 / sorties + static_cast<int>(hasard.entier(0, 5)));
            const QString sortie = QStringLiteral("Sortie %1").arg(k + 1);
            Ordre ordre{date, 1, {}};
            ordre.paiements.push_back({avances, 'D', cars, hasard.centimes(20000, 90000),
                                       QStringLiteral("Transport - ") + sortie, 2});
            // The 0 is a placeholder: for type 'O' ecrire leaves both payee columns null.
            ordre.paiements.push_back({avances, 'O', 0, hasard.centimes(2000, 8000),
                                       QStringLiteral("Remboursement familles - ") + sortie, 1});
            // Trips 6, 12, 18 and so on include lodging: four of the agency's 26, and none where
            // there are just four trips.
            if (k % 6 == 5)
                ordre.paiements.push_back({divers, 'D', hebergement, hasard.centimes(30000, 120000),
                                           QStringLiteral("Hébergement - ") + sortie, 2});
            m_ordres.push_back(std::move(ordre));
        }
        for (int k = 0; k < 2 * m_annee.echelle; ++k)
            m_ordres.push_back({jour(100 + k * 200 / (2 * m_annee.echelle)),
                                2,
                                {{divers, 'B', association, hasard.centimes(5000, 30000),
                                  QStringLiteral("Licences sportives"), 1}}});
    }
    // The list holds advances, then trips, then licences, so their dates interleave. On a shared
    // day `rang` puts them in that same order, and the stable sort keeps equal ones as they were
    // added.
    std::stable_sort(m_ordres.begin(), m_ordres.end(), [](const Ordre& a, const Ordre& b) {
        return a.date != b.date ? a.date < b.date : a.rang < b.rang;
    });
    int numero = 0;
    for (Ordre& ordre : m_ordres)
        ecrire(ordre, ++numero);
}

void OrdresPaiementDemo::ecrire(Ordre& ordre, int numero) {
    Sortie& s = m_annee.sortie;
    const QString base = Annee::baseAnnuelle();
    const int id = m_annee.nouvelId();
    // The bordereau is asked for by the order's date, and the callback returns its id. As generer
    // has sorted the orders, these requests arrive in date order.
    s.table(base, QStringLiteral("ORDRES_PAIEMENTS"),
            {QStringLiteral("ORDRE_PAIEMENT_ID"), QStringLiteral("BORDEREAU_ID"), QStringLiteral("NUMERO")})
        .ligne({id, m_bordereau(QStringLiteral("OP"), ordre.date), numero});
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(m_e.id, QStringLiteral("OP"), ordre.date,
                 QStringLiteral("Ordre de paiement n° %1").arg(numero));
    Montant total;
    for (const Paiement& p : ordre.paiements) {
        // The same id keys the payment's row in PAIEMENTS and its details in PAIEMENTS_MANUELS,
        // which ties the two together.
        const int paiement = m_annee.nouvelId();
        s.table(base, QStringLiteral("PAIEMENTS"),
                {QStringLiteral("PAIEMENT_ID"), QStringLiteral("ETABLISSEMENT_ID")})
            .ligne({paiement, m_e.id});
        // Every ninth payment's count was corrected here.
        const int pieces = ++m_paiements % 9 == 0 ? p.pieces + 2 : p.pieces;
        // m_paiements runs on across orders, so the corrected payments are the establishment's
        // 9th, 18th and so on, where 1 piece becomes 3 and 2 become 4. The type decides which
        // payee column receives the id: 'B' the beneficiary, 'D' the addressee.
        s.table(base, QStringLiteral("PAIEMENTS_MANUELS"),
                {QStringLiteral("PAIEMENT_ID"), QStringLiteral("ORDRE_PAIEMENT_ID"),
                 QStringLiteral("COMPTE_LIAISON_ID"), QStringLiteral("TYPE_DESTINATAIRE_ID"),
                 QStringLiteral("BENEFICIAIRE_PAIEMENT_ID"), QStringLiteral("DESTINATAIRE_PAIEMENT_ID"),
                 QStringLiteral("MONTANT"), QStringLiteral("REFERENCE"), QStringLiteral("NB_PIECES")})
            .ligne({paiement, id, m_annee.compteCg(m_e.id, p.compte), QString(QLatin1Char(p.type)),
                    p.type == 'B' ? Valeur(p.destinataire) : Valeur(std::nullopt),
                    p.type == 'D' ? Valeur(p.destinataire) : Valeur(std::nullopt), p.montant, p.reference,
                    pieces});
        livre.debit(p.compte, p.montant);
        total += p.montant;
    }
    // One credit on the treasury account balances the debits made payment by payment, so it must
    // wait until the loop has summed them all.
    livre.credit(m_e.compteTresorerie(), total);
    livre.clore();
}
