#pragma once

#include "EFichier.h"
#include "Montant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

#include <deque>
#include <memory>

// dBase IV tables as the exports and the academic upload exchange them: character (C), numeric (N) and
// date (D) fields, no memo, no index.
//
// Header: version byte 0x03 (dBase IV without memo), date of the last writing, record count, header and
// record lengths, language driver 0x57 (Windows ANSI). Text is always read and written in code page 1252
// (TexteAnsi), whatever driver byte a file carries: the upload copies the tables' text into its ANSI text
// files, so the tables must hold the same bytes. Numbers are written as plain digits with '.' before the
// decimals, never through the process locale. File names are kept as given ("FVZAC1.DBF") and found
// whatever their case when a table is opened.

enum class TypeChampDbf : char { Caractere = 'C', Numerique = 'N', Date = 'D' };

struct TChampDbf {
    QString Nom;
    TypeChampDbf Type = TypeChampDbf::Caractere;
    int Largeur = 0;
    int Decimales = 0;
    int Position = 0; // first byte of the field in the record (byte 0 is the deletion flag)
};

// The fields of a table, in file order. Names are stored in upper case and looked up whatever their case.
// A definition dBase IV cannot hold (name of more than 10 characters, C wider than 254, N wider than 20,
// name given twice...) raises EFichier.
class TStructureDbf {
public:
    void AjouterCaractere(const QString& nom, int largeur);
    void AjouterNumerique(const QString& nom, int largeur, int decimales = 0);
    void AjouterDate(const QString& nom);

    int NombreChamps() const { return static_cast<int>(m_champs.size()); }
    const TChampDbf& Champ(int index) const { return m_champs.at(index); }
    int IndexChamp(const QString& nom) const; // -1 when the table has no such field
    int LongueurEnregistrement() const { return m_longueur; }

private:
    friend class TTableDbf;
    void Ajouter(const QString& nom, TypeChampDbf type, int largeur, int decimales);

    QList<TChampDbf> m_champs;
    int m_longueur = 1;
};

// The fields of a table and the file it belongs to, shared by the table and its records.
struct TDefinitionTableDbf {
    TStructureDbf Structure;
    QString Chemin;
};

// One record. Setters check the field's type and raise EFichier, naming the file and the field, for a
// value the field cannot hold: a number too wide, a date outside years 1 to 9999. Text longer than a
// character field is cut to its width, as dBase does. Reading never fails on a table that opened.
class TEnregistrementDbf {
public:
    void Fixer(const QString& champ, const QString& texte);   // C
    void Fixer(const QString& champ, const Montant& montant); // N, rounded to the field's decimals
    void Fixer(const QString& champ, qint64 entier);          // N
    void Fixer(const QString& champ, const QDate& date);      // D; an invalid date empties the field
    void Vider(const QString& champ);

    // C: the text without trailing blanks; N: the digits as written; D: "yyyyMMdd", or empty.
    QString Texte(const QString& champ) const;
    Montant EnMontant(const QString& champ) const; // N; an empty field reads as 0
    qint64 EnEntier(const QString& champ) const;   // N without decimals; an empty field reads as 0
    QDate EnDate(const QString& champ) const;      // D; an empty field reads as an invalid date
    bool EstVide(const QString& champ) const;

private:
    friend class TTableDbf;
    TEnregistrementDbf(std::shared_ptr<const TDefinitionTableDbf> definition, QByteArray octets);

    const TChampDbf& ChampDe(const QString& nom) const;
    const TChampDbf& ChampDe(const QString& nom, TypeChampDbf type) const;
    QByteArrayView Octets(const TChampDbf& champ) const;
    void EcrireNombre(const TChampDbf& champ, const QString& texte);
    void Ecrire(const TChampDbf& champ, const QByteArray& valeur);
    EFichier Erreur(const TChampDbf& champ, const QString& raison) const;

    std::shared_ptr<const TDefinitionTableDbf> m_definition;
    QByteArray m_octets;
};

// A whole table held in memory: created empty, or read from its file; written back in one piece.
// Writing goes to a temporary file and replaces the table's file only once complete, so a failure leaves
// the previous file (or none) under its name. Records deleted in dBase are not read and not written back.
class TTableDbf {
public:
    // A new, empty table, written to `chemin` by Enregistrer().
    static TTableDbf Creer(const QString& chemin, const TStructureDbf& structure);
    // Reads the table `chemin`; its file name is found whatever its case. A missing, truncated or foreign
    // file, or one holding a value no field type allows, raises EFichier naming it.
    static TTableDbf Ouvrir(const QString& chemin);

    const QString& Chemin() const { return m_definition->Chemin; }
    const TStructureDbf& Structure() const { return m_definition->Structure; }

    int NombreEnregistrements() const { return static_cast<int>(m_enregistrements.size()); }
    // References stay valid while records are appended.
    std::deque<TEnregistrementDbf>& Enregistrements() { return m_enregistrements; }
    const std::deque<TEnregistrementDbf>& Enregistrements() const { return m_enregistrements; }
    // A new record, every field empty, at the end of the table.
    TEnregistrementDbf& Ajouter();

    // Writes the whole table to its file, dated today (THorloge).
    void Enregistrer() const;

private:
    explicit TTableDbf(std::shared_ptr<const TDefinitionTableDbf> definition);

    std::shared_ptr<const TDefinitionTableDbf> m_definition;
    std::deque<TEnregistrementDbf> m_enregistrements;
};
