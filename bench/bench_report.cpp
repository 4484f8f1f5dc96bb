// Lays out and renders a report of about 500 landscape pages (a trial balance: common header, a group per
// class starting a new page, 23 lines a page, class totals, carried-forward footer, "Page x / y") and
// reports the pages per second of the layout, of the rendering to PDF, and of both, with the peak memory.
//   bench_report [--pages N] [--db] [--pdf FILE]
// --db reads the lines from the large demo year of the test server (ORDANEL_TEST_DB_* variables, see
// bench/README.md) instead of generating them; --pdf keeps the rendered file.

#include "DonneesRapportBench.h"

#include <Rapport.h>
#include <RenduPdf.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Amounts as the documents show them: a blank between thousands, two decimals, NULL as nothing.
QString formaterMontant(const QVariant& valeur) {
    if (!valeur.isValid() || valeur.isNull())
        return {};
    // The grouping below relies on the two decimals asked for here: it counts the thousands
    // leftwards from the point.
    QString texte = Montant::depuisSql(valeur).versTexte(2);
    // Index of the first digit. A blank may go only after it, so "-123.45" stays as it is instead
    // of becoming "- 123.45".
    const qsizetype debut = texte.startsWith(u'-') ? 1 : 0;
    // Works from right to left, so an insertion never shifts the positions still to come. With
    // "-1234567.89" the point is at 8: a blank goes in at 5, then at 2, giving "-1 234 567.89",
    // and -1 ends the loop.
    for (qsizetype position = texte.indexOf(u'.') - 3; position > debut; position -= 3)
        texte.insert(position, u' ');
    return texte;
}

// Describes the layout only; the pages are made later by generer(). Fields are bound to the
// source's columns by name (CLASSE, COMPTE, DEBIT...), so a column renamed in the source must be
// renamed here too.
void construireBalance(TRapport& rapport, const std::shared_ptr<TSourceDonnees>& source) {
    rapport.nomDocument = QStringLiteral("VZ-Piece 2");
    rapport.formatMontant = formaterMontant;
    rapport.definirSource(source);

    TBande& entete = rapport.entete();
    // The band has to hold its lowest item, the rule drawn at 37.5 mm.
    entete.hauteur = mm(38);
    // Left and top are in millimetres and converted by mm() in the loop. The texts hold accents,
    // hence fromUtf8 there.
    const struct {
        const char* nom;
        double gauche;
        double haut;
        const char* texte;
    } libelles[] = {
        {"pplLibMinistere", 102.659, 1.588, "Ministère : "},
        {"pplMinistere", 126.208, 1.588, "EDUCATION NATIONALE"},
        {"pplLibAcademie", 1.588, 7.938, "Académie :"},
        {"pplAcademie", 19.315, 7.938, "DIJON"},
        {"pplLibExercice", 1.588, 12.965, "Exercice :"},
        {"pplExercice", 17.198, 12.965, "2016"},
        {"pplLibEtab", 96.309, 7.938, "Etablissement : "},
        {"pplNumEtab", 126.207, 7.938, "0210015C"},
        {"pplPatronymeEtab", 126.207, 12.965, "LYCEE GUSTAVE EIFFEL"},
        {"pplVilleEtab", 126.207, 17.992, "21000 DIJON"},
        {"pplCollectivite", 207.698, 7.938, "Région : BOURGOGNE"},
        {"pplLibPiece", 207.698, 12.965, "Pièce n° 2"},
        {"pplLibDateEdition", 207.698, 17.992, "Edité le : 31/12/2016"},
    };
    for (const auto& libelle : libelles)
        entete.ajouter<TEtiquette>(QString::fromUtf8(libelle.nom), mm(libelle.gauche), mm(libelle.haut),
                                   QString::fromUtf8(libelle.texte));
    entete.ajouter<TVariablePage>(QStringLiteral("pplNumPage"), mm(207.434), mm(23.019), 0,
                                  QStringLiteral("Page : %1 / %2"));
    // As wide as the rules (284 mm), so that centring the text centres it over the whole table.
    auto* titre = entete.ajouter<TMemo>(QStringLiteral("ppmTitre"), 0, mm(28), mm(284), mm(5),
                                        QStringLiteral("BALANCE DEFINITIVE"));
    titre->alignement = Qt::AlignHCenter;
    titre->police.gras = true;
    const char* const colonnes[] = {"Numéro", "Intitulé", "Débit BE",    "Crédit BE",
                                    "Débit",  "Crédit",   "Solde débit", "Solde crédit"};
    // Left edges in mm, one per title in colonnes. The first two are text columns; the six from
    // index 2 are the amounts, placed again through positions[i + 2] for the lines and totals.
    // They are 30 mm apart for fields 29 mm wide, and the last ends at 255 + 29 = 284, the length
    // of the rules.
    const double positions[] = {0, 25, 105, 135, 165, 195, 225, 255};
    for (int i = 0; i < 8; ++i)
        entete.ajouter<TEtiquette>(QStringLiteral("pplColonne%1").arg(i), mm(positions[i]), mm(33),
                                   QString::fromUtf8(colonnes[i]));
    entete.ajouter<TTrait>(QStringLiteral("ppLigneEntete"), 0, mm(37.5), mm(284), 0);

    TGroupe& classe = rapport.ajouterGroupe(QStringLiteral("CLASSE"), QStringLiteral("CLASSE"));
    classe.nouvellePage = true;
    classe.entete().hauteur = mm(6);
    // The hook changes the text in place before it is shown: the value 1 of the field becomes
    // "CLASSE 1".
    classe.entete()
        .ajouter<TTexteDonnee>(QStringLiteral("ppDBClasse"), 0, mm(0.5), mm(40), QStringLiteral("CLASSE"))
        ->surTexte = [](QString& texte) { texte.prepend(QStringLiteral("CLASSE ")); };
    classe.pied().hauteur = mm(7);
    classe.pied().ajouter<TTrait>(QStringLiteral("ppLignePied"), 0, 0, mm(284), 0);
    classe.pied().ajouter<TEtiquette>(QStringLiteral("pplTotaux"), 0, mm(1), QStringLiteral("TOTAUX CLASSE"));

    TBande& detail = rapport.detail();
    detail.hauteur = mm(6);
    // Must agree with the 23 by which main() multiplies the pages to size the database read. At 6
    // mm a line, a full page takes 138 mm of detail.
    detail.lignesParPage = 23;
    detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBCompte"), 0, mm(0.5), mm(24), QStringLiteral("COMPTE"));
    detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBLibelle"), mm(25), mm(0.5), mm(78),
                                 QStringLiteral("LIBELLE"));
    const char* const champs[] = {"DEBIT_BE", "CREDIT_BE", "DEBIT", "CREDIT", "SOLDE_DEBIT", "SOLDE_CREDIT"};
    // Each turn creates an amount in the detail band and its total in the class footer at the same
    // left edge and width, so the two line up. For i = 0, DEBIT_BE goes at positions[2], 105 mm.
    for (int i = 0; i < 6; ++i) {
        const QString champ = QString::fromLatin1(champs[i]);
        auto* montant = detail.ajouter<TTexteDonnee>(QStringLiteral("ppDB") + champ, mm(positions[i + 2]),
                                                     mm(0.5), mm(29), champ);
        montant->montant = true;
        montant->alignement = Qt::AlignRight;
        auto* total =
            classe.pied().ajouter<TVariable>(QStringLiteral("ppTotal") + champ, mm(positions[i + 2]), mm(1),
                                             mm(29), TVariable::Calcul::Somme, champ);
        total->montant = true;
        total->alignement = Qt::AlignRight;
        // The reset is tied to the class group, so each footer shows the sum of its own class and
        // not a running total.
        total->remise = TVariable::Remise::Groupe;
        total->groupe = &classe;
    }
    detail.ajouter<TTrait>(QStringLiteral("ppLigneDetail"), 0, 0, mm(284), mm(6), TTrait::Position::Bas)
        ->epaisseur = mm(0.1);

    TBande& pied = rapport.piedPage();
    pied.hauteur = mm(6);
    // The last page has no following page to carry an amount to.
    pied.pasSurDernierePage = true;
    pied.ajouter<TEtiquette>(QStringLiteral("pplAReporter"), mm(165), mm(1), QStringLiteral("A Reporter"));
    auto* aReporter = pied.ajouter<TVariable>(QStringLiteral("ppAReporter"), mm(195), mm(1), mm(29),
                                              TVariable::Calcul::Somme, QStringLiteral("DEBIT"));
    aReporter->montant = true;
    aReporter->alignement = Qt::AlignRight;
}

// Peak resident memory of the process in kB, read from the Linux proc file system, or -1 where
// that file or its VmHWM line is absent.
long memoireMaximaleKo() {
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& ligne : statut.readAll().split('\n')) {
        // Cuts the six characters of the label, then keeps the number before the unit: "VmHWM:
        // 204800 kB" gives 204800.
        if (ligne.startsWith("VmHWM:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which loads its platform plugin when constructed. The run
    // then needs no display, and a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int pages = 500;
    bool base = false;
    QString pdf;
    const QStringList arguments = application.arguments();
    // An option that takes a value is accepted only if an argument follows; otherwise it falls
    // through to the usage message and exit code 2. Failures of the run itself return 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--pages") && i + 1 < arguments.size())
            pages = arguments[++i].toInt();
        else if (arguments[i] == QLatin1String("--db"))
            base = true;
        else if (arguments[i] == QLatin1String("--pdf") && i + 1 < arguments.size())
            pdf = arguments[++i];
        else {
            std::fprintf(stderr, "usage: bench_report [--pages N] [--db] [--pdf FILE]\n");
            return 2;
        }
    }

    QElapsedTimer chrono;
    chrono.start();
    // The database reader takes a number of lines (500 pages ask for 11500), the generator a
    // number of pages.
    const std::shared_ptr<TSourceDonnees> source =
        base ? lignesBalanceDepuisBase(pages * 23) : lignesBalanceGenerees(pages);
    if (!source)
        return 1;
    const qint64 lecture = chrono.restart();

    TRapport rapport;
    construireBalance(rapport, source);
    const TMetriquesQt& metriques = TMetriquesQt::standard();
    // Drops the time spent describing the report and getting the metrics, so that only generer()
    // counts as layout.
    chrono.restart();
    const TDocumentRapport document = rapport.generer(metriques);
    // At least 1 ms, since the rates below divide by it; the same holds for the rendering time.
    const qint64 miseEnPage = std::max<qint64>(chrono.restart(), 1);

    // Deleted with its content at the end of main(), so the PDF outlives the run only when --pdf
    // names a file.
    QTemporaryDir dossier;
    const QString chemin = pdf.isEmpty() ? dossier.filePath(QStringLiteral("bench_report.pdf")) : pdf;
    if (!TRenduPdf::ecrire(document, chemin)) {
        std::fprintf(stderr, "bench_report: cannot write %s\n", qPrintable(chemin));
        return 1;
    }
    const qint64 rendu = std::max<qint64>(chrono.elapsed(), 1);

    // The rates use the pages actually laid out, not the number asked for: each class starts a new
    // page, which can leave the one before partly filled.
    const double n = document.nombrePages();
    std::printf("source: %s, %d records read in %lld ms\n", base ? "database" : "generated",
                source->nombreEnregistrements(), static_cast<long long>(lecture));
    std::printf("pages: %d\n", document.nombrePages());
    std::printf("layout: %lld ms, %.0f pages/s\n", static_cast<long long>(miseEnPage),
                n * 1000.0 / static_cast<double>(miseEnPage));
    std::printf("render (PDF): %lld ms, %.0f pages/s\n", static_cast<long long>(rendu),
                n * 1000.0 / static_cast<double>(rendu));
    // Computed from the summed times, not from the two rates: 500 pages with 1000 ms of layout and
    // 1500 ms of rendering give 200 pages/s.
    std::printf("layout + render: %.0f pages/s (goal: 200)\n",
                n * 1000.0 / static_cast<double>(miseEnPage + rendu));
    std::printf("peak memory: %ld MB (goal: under 250)\n", memoireMaximaleKo() / 1024);
    return 0;
}
