/*
 * Reads and writes dBase tables held whole in memory. A structure gives each field its place in a
 * fixed-width record; a table and its records share one definition, made of that structure and the
 * file's path. Records keep their raw bytes: the Fixer methods format a value into its slot, the
 * reading methods parse it back on demand. Ouvrir checks header and values before it returns a
 * table, and nothing reaches the disk until Enregistrer rewrites the whole file. Refusals are
 * thrown as EFichier.
 */
#include "Dbf.h"

#include "Fichiers.h"
#include "Horloge.h"
#include "TexteAnsi.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr char VersionDbaseIV = 0x03;
constexpr char PiloteLangueAnsi = 0x57; // Windows ANSI, code page 1252
constexpr char FinEnTete = 0x0D;
constexpr char FinFichier = 0x1A;
// A blank as the mark of a live record means that a record filled with blanks is both active and
// empty, which TTableDbf::Ajouter relies on.
constexpr char Actif = ' ';
constexpr char Supprime = '*';
constexpr int TailleEnTete = 32;
constexpr int TailleDescripteur = 32;
// The descriptor reserves 11 bytes for the name, so 10 characters leave room for a closing NUL.
constexpr int LongueurNomMax = 10;
constexpr int NombreChampsMax = 255;
constexpr int LargeurCaractereMax = 254;
constexpr int LargeurNumeriqueMax = 20;
constexpr int DecimalesMax = 15;
constexpr int LargeurDate = 8;

// Gives the field as error messages show it: "TOTAL (N 12,2)" for a number, "NOM (C 30)" for a
// text.
QString Decrire(const TChampDbf& champ) {
    QString texte = champ.Nom + QStringLiteral(" (") + QLatin1Char(static_cast<char>(champ.Type)) +
                    QLatin1Char(' ') + QString::number(champ.Largeur);
    if (champ.Type == TypeChampDbf::Numerique)
        texte += QLatin1Char(',') + QString::number(champ.Decimales);
    return texte + QLatin1Char(')');
}

bool NomValide(const QString& nom) {
    if (nom.isEmpty() || nom.size() > LongueurNomMax)
        return false;
    // isLetterOrNumber also accepts accented letters, hence the separate ASCII bound.
    for (const QChar c : nom)
        if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

// Strips blanks and NULs at both ends. The result is a view on the caller's bytes, so it must not
// outlive them.
QByteArrayView SansBlancs(QByteArrayView octets) {
    qsizetype debut = 0;
    qsizetype fin = octets.size();
    while (debut < fin && (octets[debut] == ' ' || octets[debut] == '\0'))
        ++debut;
    while (fin > debut && (octets[fin - 1] == ' ' || octets[fin - 1] == '\0'))
        --fin;
    return octets.sliced(debut, fin - debut);
}

// Optional sign, digits, optional point and decimals, at least one digit.
bool EstNombre(QByteArrayView texte) {
    // "-.5" and "12." pass; "-", "." and "1E5" do not.
    qsizetype i = 0;
    if (i < texte.size() && (texte[i] == '-' || texte[i] == '+'))
        ++i;
    int chiffres = 0;
    bool point = false;
    for (; i < texte.size(); ++i) {
        if (texte[i] >= '0' && texte[i] <= '9')
            ++chiffres;
        else if (texte[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return chiffres > 0;
}

// True for an empty text too, which lets EnEntier treat a number without decimals like one with
// ".00".
bool QueDesZeros(QByteArrayView texte) {
    for (const char c : texte)
        if (c != '0')
            return false;
    return true;
}

// Takes exactly eight digits, year first: "20240229" gives 2024, 2 and 29. Blanks, zeros or an
// impossible day such as "20240230" yield an invalid QDate instead of an error.
QDate LireDate(QByteArrayView texte) {
    if (texte.size() != LargeurDate)
        return {};
    for (const char c : texte)
        if (c < '0' || c > '9')
            return {};
    const auto nombre = [&](qsizetype debut, qsizetype longueur) {
        int n = 0;
        for (qsizetype i = debut; i < debut + longueur; ++i)
            n = n * 10 + (texte[i] - '0');
        return n;
    };
    return QDate(nombre(0, 4), nombre(4, 2), nombre(6, 2));
}

QString Zeros(int n) {
    return QString(n, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------------------------------------------

void TStructureDbf::AjouterCaractere(const QString& nom, int largeur) {
    Ajouter(nom, TypeChampDbf::Caractere, largeur, 0);
}

void TStructureDbf::AjouterNumerique(const QString& nom, int largeur, int decimales) {
    Ajouter(nom, TypeChampDbf::Numerique, largeur, decimales);
}

void TStructureDbf::AjouterDate(const QString& nom) {
    Ajouter(nom, TypeChampDbf::Date, LargeurDate, 0);
}

// Ignores case, so callers may write a name in small letters although Ajouter stores it in
// capitals. Returns -1 when the field is absent.
int TStructureDbf::IndexChamp(const QString& nom) const {
    for (int i = 0; i < NombreChamps(); ++i)
        if (m_champs[i].Nom.compare(nom, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Adds a field at the end of the record. Every check comes before the append, so a refused field
// leaves the structure as it was.
void TStructureDbf::Ajouter(const QString& nom, TypeChampDbf type, int largeur, int decimales) {
    TChampDbf champ{nom.toUpper(), type, largeur, decimales, m_longueur};
    const auto refuser = [&](const QString& raison) {
        return EFichier(QString(),
                        QStringLiteral("Champ dBase « ") + nom + QStringLiteral(" » refusé : ") + raison);
    };
    if (!NomValide(champ.Nom))
        throw refuser(QStringLiteral("le nom doit compter de 1 à 10 lettres, chiffres ou « _ » sans accent"));
    if (IndexChamp(champ.Nom) >= 0)
        throw refuser(QStringLiteral("la table a déjà un champ de ce nom"));
    if (NombreChamps() >= NombreChampsMax)
        throw refuser(QStringLiteral("une table dBase compte au plus 255 champs"));
    bool largeurValide = false;
    switch (type) {
    case TypeChampDbf::Caractere:
        largeurValide = largeur >= 1 && largeur <= LargeurCaractereMax && decimales == 0;
        break;
    case TypeChampDbf::Numerique:
        // Decimals need at least one digit and the point before them: two decimals require a width
        // of 4, as in "0.00". The sign is not counted, so "-1.00" would need 5.
        largeurValide = largeur >= 1 && largeur <= LargeurNumeriqueMax && decimales >= 0 &&
                        decimales <= DecimalesMax && (decimales == 0 || decimales <= largeur - 2);
        break;
    case TypeChampDbf::Date:
        largeurValide = largeur == LargeurDate && decimales == 0;
        break;
    }
    if (!largeurValide)
        throw refuser(QStringLiteral("largeur ou nombre de décimales impossible pour ") + Decrire(champ));
    // The field took the former record length as its position; adding its width makes the next one
    // start right behind it. After a field of width 10, the next position is 10 higher.
    m_champs.append(champ);
    m_longueur += largeur;
}

// ---------------------------------------------------------------------------------------------------

TEnregistrementDbf::TEnregistrementDbf(std::shared_ptr<const TDefinitionTableDbf> definition,
                                       QByteArray octets)
    : m_definition(std::move(definition)), m_octets(std::move(octets)) {}

// Turns an unknown name into an exception naming the table's file, so the callers never handle a
// missing index.
const TChampDbf& TEnregistrementDbf::ChampDe(const QString& nom) const {
    const int index = m_definition->Structure.IndexChamp(nom);
    if (index < 0)
        throw EFichier::Echec(QStringLiteral("Le champ « ") + nom + QStringLiteral(" » est absent dans"),
                              m_definition->Chemin);
    return m_definition->Structure.Champ(index);
}

const TChampDbf& TEnregistrementDbf::ChampDe(const QString& nom, TypeChampDbf type) const {
    const TChampDbf& champ = ChampDe(nom);
    if (champ.Type != type)
        throw Erreur(champ,
                     QStringLiteral("le champ n'est pas de type ") + QLatin1Char(static_cast<char>(type)));
    return champ;
}

// The view points into the record's own bytes: use it before the next write to the record.
QByteArrayView TEnregistrementDbf::Octets(const TChampDbf& champ) const {
    return QByteArrayView(m_octets).sliced(champ.Position, champ.Largeur);
}

// `valeur` must be exactly as wide as the field. A shorter or longer one would change the record's
// length and shift every field behind it; each caller pads or checks beforehand.
void TEnregistrementDbf::Ecrire(const TChampDbf& champ, const QByteArray& valeur) {
    m_octets.replace(champ.Position, champ.Largeur, valeur);
}

EFichier TEnregistrementDbf::Erreur(const TChampDbf& champ, const QString& raison) const {
    return EFichier::Echec(QStringLiteral("Champ ") + Decrire(champ) + QStringLiteral(" refusé dans"),
                           m_definition->Chemin, raison);
}

void TEnregistrementDbf::EcrireNombre(const TChampDbf& champ, const QString& texte) {
    // A number too wide is refused rather than cut, since losing digits would change its value.
    // One that fits is aligned right: "-123.45" in a width of 8 gets one leading blank.
    if (texte.size() > champ.Largeur)
        throw Erreur(champ,
                     QStringLiteral("la valeur ") + texte + QStringLiteral(" ne tient pas dans le champ"));
    Ecrire(champ, texte.rightJustified(champ.Largeur, QLatin1Char(' ')).toLatin1());
}

void TEnregistrementDbf::Fixer(const QString& nom, const QString& texte) {
    const TChampDbf& champ = ChampDe(nom, TypeChampDbf::Caractere);
    // Encoding comes first so that cutting and padding count bytes of the record, not characters.
    // A text that is too long is cut without an error, unlike a number.
    Ecrire(champ, TexteAnsi::Encoder(texte).left(champ.Largeur).leftJustified(champ.Largeur, ' '));
}

void TEnregistrementDbf::Fixer(const QString& nom, const Montant& montant) {
    const TChampDbf& champ = ChampDe(nom, TypeChampDbf::Numerique);
    // Montant is asked for no more decimals than it has; zeros supply the rest. If it had 2 and
    // the field 4, 12.50 would be written "12.5000".
    const int exactes = std::min(champ.Decimales, Montant::Decimales);
    EcrireNombre(champ, montant.versTexte(exactes) + Zeros(champ.Decimales - exactes));
}

void TEnregistrementDbf::Fixer(const QString& nom, qint64 entier) {
    const TChampDbf& champ = ChampDe(nom, TypeChampDbf::Numerique);
    QString texte = QString::number(entier);
    // The decimals take room as well: 12 in a field with two decimals becomes "12.00", five
    // characters to fit in the width.
    if (champ.Decimales > 0)
        texte += QLatin1Char('.') + Zeros(champ.Decimales);
    EcrireNombre(champ, texte);
}

void TEnregistrementDbf::Fixer(const QString& nom, const QDate& date) {
    const TChampDbf& champ = ChampDe(nom, TypeChampDbf::Date);
    // An invalid date is stored as blanks, which EnDate reads back as an invalid date.
    if (!date.isValid()) {
        Ecrire(champ, QByteArray(champ.Largeur, ' '));
        return;
    }
    // Outside this range the year would not fit the four digits that keep the text at eight bytes.
    if (date.year() < 1 || date.year() > 9999)
        throw Erreur(champ, QStringLiteral("l'année doit être comprise entre 1 et 9999"));
    Ecrire(champ, QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day()).toLatin1());
}

void TEnregistrementDbf::Vider(const QString& nom) {
    const TChampDbf& champ = ChampDe(nom);
    Ecrire(champ, QByteArray(champ.Largeur, ' '));
}

QString TEnregistrementDbf::Texte(const QString& nom) const {
    const TChampDbf& champ = ChampDe(nom);
    QByteArrayView octets = Octets(champ);
    // Numbers and dates come back as written, without the blanks around them. A text loses only
    // its trailing padding, because leading blanks may belong to it.
    if (champ.Type != TypeChampDbf::Caractere)
        return QString::fromLatin1(SansBlancs(octets));
    while (!octets.isEmpty() && (octets.back() == ' ' || octets.back() == '\0'))
        octets.chop(1);
    return TexteAnsi::Decoder(octets);
}

Montant TEnregistrementDbf::EnMontant(const QString& nom) const {
    const TChampDbf& champ = ChampDe(nom, TypeChampDbf::Numerique);
    const QByteArrayView texte = SansBlancs(Octets(champ));
    // A blank field gives a default Montant; EstVide tells it apart from a written zero.
    if (texte.isEmpty())
        return Montant();
    const auto montant = Montant::depuisTexte(QString::fromLatin1(texte));
    if (!montant)
        throw Erreur(champ, QStringLiteral("la valeur ") + QString::fromLatin1(texte) +
                                QStringLiteral(" dépasse les montants possibles"));
    return *montant;
}

qint64 TEnregistrementDbf::EnEntier(const QString& nom) const {
    const TChampDbf& champ = ChampDe(nom, TypeChampDbf::Numerique);
    const QByteArrayView texte = SansBlancs(Octets(champ));
    const qsizetype point = texte.indexOf('.');
    const QByteArrayView entiers = point < 0 ? texte : texte.first(point);
    const QByteArrayView decimales = point < 0 ? QByteArrayView() : texte.sliced(point + 1);
    // A missing whole part counts as 0, so a blank field or ".00" gives 0. "12.00" gives 12, while
    // "12.50" and ".5" are refused because a decimal is not zero.
    bool ok = entiers.isEmpty() || entiers == "-" || entiers == "+";
    const qint64 valeur = ok ? 0 : entiers.toLongLong(&ok);
    if (!ok || !QueDesZeros(decimales))
        throw Erreur(champ, QStringLiteral("la valeur ") + QString::fromLatin1(texte) +
                                QStringLiteral(" n'est pas un nombre entier"));
    return valeur;
}

QDate TEnregistrementDbf::EnDate(const QString& nom) const {
    return LireDate(Octets(ChampDe(nom, TypeChampDbf::Date)));
}

bool TEnregistrementDbf::EstVide(const QString& nom) const {
    return Texte(nom).trimmed().isEmpty();
}

// ---------------------------------------------------------------------------------------------------

TTableDbf::TTableDbf(std::shared_ptr<const TDefinitionTableDbf> definition)
    : m_definition(std::move(definition)) {}

// Only prepares the table in memory; the file is written by Enregistrer.
TTableDbf TTableDbf::Creer(const QString& chemin, const TStructureDbf& structure) {
    if (structure.NombreChamps() == 0)
        throw EFichier::Echec(QStringLiteral("Impossible de créer"), chemin,
                              QStringLiteral("une table dBase compte au moins un champ"));
    return TTableDbf(std::make_shared<const TDefinitionTableDbf>(TDefinitionTableDbf{structure, chemin}));
}

TEnregistrementDbf& TTableDbf::Ajouter() {
    return m_enregistrements.emplace_back(
        TEnregistrementDbf(m_definition, QByteArray(Structure().LongueurEnregistrement(), ' ')));
}

void TTableDbf::Enregistrer() const {
    const TStructureDbf& structure = Structure();
    // The fixed part, one descriptor per field and the closing mark: three fields give 32 + 96 + 1
    // = 129 bytes.
    const int longueurEnTete = TailleEnTete + TailleDescripteur * structure.NombreChamps() + 1;
    QByteArray octets(TailleEnTete, '\0');
    const QDate aujourdhui = THorloge::Aujourdhui();
    octets[0] = VersionDbaseIV;
    // The year is held in one byte as an offset from 1900: 2024 is stored as 124.
    octets[1] = static_cast<char>(aujourdhui.year() - 1900);
    octets[2] = static_cast<char>(aujourdhui.month());
    octets[3] = static_cast<char>(aujourdhui.day());
    qToLittleEndian<quint32>(static_cast<quint32>(m_enregistrements.size()), octets.data() + 4);
    // Sixteen bits are enough at the limits set above: 255 fields make a header of 8193 bytes, and
    // 255 texts of 254 bytes make 64770 bytes besides the record's mark.
    qToLittleEndian<quint16>(static_cast<quint16>(longueurEnTete), octets.data() + 8);
    qToLittleEndian<quint16>(static_cast<quint16>(structure.LongueurEnregistrement()), octets.data() + 10);
    octets[29] = PiloteLangueAnsi;
    for (int i = 0; i < structure.NombreChamps(); ++i) {
        const TChampDbf& champ = structure.Champ(i);
        QByteArray descripteur(TailleDescripteur, '\0');
        // The descriptor starts full of NULs, so whatever the name does not cover already ends it.
        descripteur.replace(0, champ.Nom.size(), champ.Nom.toLatin1());
        descripteur[11] = static_cast<char>(champ.Type);
        descripteur[16] = static_cast<char>(champ.Largeur);
        descripteur[17] = static_cast<char>(champ.Decimales);
        octets += descripteur;
    }
    octets += FinEnTete;
    octets.reserve(octets.size() + structure.LongueurEnregistrement() * NombreEnregistrements() + 1);
    for (const TEnregistrementDbf& enregistrement : m_enregistrements)
        octets += enregistrement.m_octets;
    octets += FinFichier;
    Fichiers::EcrireFichier(Chemin(), octets);
}

TTableDbf TTableDbf::Ouvrir(const QString& chemin) {
    const QFileInfo demande(chemin);
    // The path found on disk, not the one requested, becomes the table's path, so a later
    // Enregistrer writes back to the file that was read.
    const QString reel = Fichiers::TrouverFichier(demande.absolutePath(), demande.fileName());
    if (reel.isEmpty())
        throw EFichier::Echec(QStringLiteral("Impossible d'ouvrir"), chemin,
                              QStringLiteral("fichier introuvable"));
    QFile fichier(reel);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EFichier::Echec(QStringLiteral("Impossible d'ouvrir"), reel, fichier.errorString());
    const QByteArray octets = fichier.readAll();
    // readAll can return partial data after a failure, so only this test tells a read error from a
    // short file.
    if (fichier.error() != QFileDevice::NoError)
        throw EFichier::Echec(QStringLiteral("Impossible de lire"), reel, fichier.errorString());
    const auto refus = [&](const QString& raison) {
        return EFichier::Echec(QStringLiteral("Impossible de lire"), reel, raison);
    };

    // Only the low three bits are compared: a first byte of 0x83 also gives 3 and is accepted.
    if (octets.size() < TailleEnTete || (octets[0] & 0x07) != VersionDbaseIV)
        throw refus(QStringLiteral("ce n'est pas une table dBase III ou IV"));
    const qint64 nombre = qFromLittleEndian<quint32>(octets.constData() + 4);
    const int longueurEnTete = qFromLittleEndian<quint16>(octets.constData() + 8);
    const int longueurEnregistrement = qFromLittleEndian<quint16>(octets.constData() + 10);
    if (longueurEnTete > octets.size())
        throw refus(QStringLiteral("fichier tronqué dans son en-tête"));

    TStructureDbf structure;
    int position = TailleEnTete;
    // Ends on the closing mark or at the announced end of the header; the second case is refused
    // after the loop. The size check above keeps octets[position] within the file.
    for (; position < longueurEnTete && octets[position] != FinEnTete; position += TailleDescripteur) {
        if (position + TailleDescripteur > longueurEnTete)
            throw refus(QStringLiteral("en-tête de table dBase invalide"));
        const QByteArrayView descripteur = QByteArrayView(octets).sliced(position, TailleDescripteur);
        // A name without a NUL keeps all 11 bytes and is then refused by Ajouter as too long.
        const qsizetype finNom = descripteur.first(LongueurNomMax + 1).indexOf('\0');
        const QString nom = QString::fromLatin1(descripteur.first(finNom < 0 ? LongueurNomMax + 1 : finNom));
        const char type = descripteur[11];
        // Read as unsigned, since a width of 200 would become -56 in a signed char.
        const int largeur = static_cast<unsigned char>(descripteur[16]);
        const int decimales = static_cast<unsigned char>(descripteur[17]);
        if (type != 'C' && type != 'N' && type != 'D')
            throw refus(QStringLiteral("le champ ") + nom +
                        QStringLiteral(" est d'un type non pris en charge (") +
                        QString::fromLatin1(&type, 1) + QLatin1Char(')'));
        try {
            // The decimals byte of a text field is ignored, because Ajouter accepts only 0 there.
            structure.Ajouter(nom, static_cast<TypeChampDbf>(type), largeur, type == 'C' ? 0 : decimales);
        } catch (const EFichier& erreur) {
            throw refus(erreur.Message());
        }
    }
    if (position >= longueurEnTete || structure.NombreChamps() == 0)
        throw refus(QStringLiteral("en-tête de table dBase invalide"));
    // Guarantees that every field lies inside its record and, as at least one field exists, that
    // the division below is never by zero.
    if (structure.LongueurEnregistrement() != longueurEnregistrement)
        throw refus(QStringLiteral("la longueur des enregistrements ne correspond pas à leurs champs"));
    // The closing mark does not count as a record: three records of 19 bytes and the mark make 58
    // bytes, and 58 / 19 gives 3. Data beyond the announced number is ignored.
    const qint64 presents = (octets.size() - longueurEnTete) / longueurEnregistrement;
    if (presents < nombre)
        throw refus(QStringLiteral("fichier tronqué : %1 enregistrements annoncés, %2 présents")
                        .arg(nombre)
                        .arg(presents));

    TTableDbf table(std::make_shared<const TDefinitionTableDbf>(TDefinitionTableDbf{structure, reel}));
    for (qint64 n = 0; n < nombre; ++n) {
        const QByteArray enregistrement =
            octets.sliced(longueurEnTete + n * longueurEnregistrement, longueurEnregistrement);
        // Deleted records are dropped here, so saving the table again removes them from the file
        // for good.
        if (enregistrement[0] == Supprime)
            continue;
        if (enregistrement[0] != Actif)
            throw refus(QStringLiteral("enregistrement %1 illisible").arg(n + 1));
        // A date of zeros is empty, as some writers leave it.
        for (int i = 0; i < structure.NombreChamps(); ++i) {
            const TChampDbf& champ = structure.Champ(i);
            const QByteArrayView valeur =
                SansBlancs(QByteArrayView(enregistrement).sliced(champ.Position, champ.Largeur));
            // Checking every value now means that the reading methods later meet only blanks or
            // well-formed content; a number can still be too large, or have decimals where
            // EnEntier wants none.
            const bool lisible =
                champ.Type == TypeChampDbf::Caractere || valeur.isEmpty() ||
                (champ.Type == TypeChampDbf::Numerique && EstNombre(valeur)) ||
                (champ.Type == TypeChampDbf::Date && (QueDesZeros(valeur) || LireDate(valeur).isValid()));
            if (!lisible)
                throw refus(QStringLiteral("enregistrement %1, champ %2 : valeur « %3 » illisible")
                                .arg(n + 1)
                                .arg(champ.Nom, QString::fromLatin1(valeur)));
        }
        table.m_enregistrements.push_back(TEnregistrementDbf(table.m_definition, enregistrement));
    }
    return table;
}
