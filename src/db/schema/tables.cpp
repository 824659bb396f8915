// The tables of every database: fields in their stored order, types, sizes and keys.
#include "db/schema/tables.h"

namespace db::schema {

namespace {

constexpr int DefaultTextSize = 255; // Jet's largest text, for a width nobody fixed

Field text(const char* name, int size = DefaultTextSize, bool required = false)
{
    return {QString::fromUtf8(name), FieldType::Text, size, required};
}

Field memo(const char* name)
{
    return {QString::fromUtf8(name), FieldType::Memo};
}

Field date(const char* name)
{
    return {QString::fromUtf8(name), FieldType::DateTime};
}

// Jet gives a new row 0 in its numbers and No in its Yes/No fields.
Field number(const char* name, FieldType type)
{
    return {QString::fromUtf8(name), type, 0, false, 0};
}

Field yesNo(const char* name)
{
    return {QString::fromUtf8(name), FieldType::YesNo, 0, false, 0};
}

Index index(const char* name, std::initializer_list<const char*> fields, bool unique = false,
            bool primary = false)
{
    Index ix{QString::fromUtf8(name), {}, unique, primary};
    for (const char* f : fields)
        ix.fields << QString::fromUtf8(f);
    return ix;
}

// The pupils' table: the 2000 set has all 63 fields; the 2/98 set stops after `Etude` (52),
// the first set after `Champ4` (47). The first set kept narrower insurance and minder texts,
// which is why its export cuts them.
Table eleves(int fieldCount, bool firstSetWidths)
{
    const int insurance = firstSetWidths ? 30 : 120;
    const int minder = firstSetWidths ? 60 : 120;
    std::vector<Field> f = {
        text("Nom", 30, true),
        text("Prénom", 30, true),
        text("Sexe"),
        text("Ter_élève"),
        date("Naissance"),
        text("Lieu", 30),
        number("département", FieldType::Integer),
        text("Nationalité", 30),
        text("Classe", 20),
        text("Enseignant", 50),
        yesNo("Cantine"),
        yesNo("Ramassage"),
        yesNo("GarderieS"),
        yesNo("GarderieM"),
        memo("Scolarité"),
        text("Assurance", insurance),
        text("Contrat", insurance),
        text("Type_Responsable", 10),
        text("Nom_Responsable", 50),
        text("Ter_Responsable", 2),
        yesNo("électeur"),
        text("Num_rue", 10),
        text("rue", 50),
        text("adresse", 50),
        text("Code_Postal", 5),
        text("Ville", 30),
        text("Téléphone", 25),
        text("Contact_urgence", 50),
        text("Téléphone_urgence", 20),
        text("Médecin", 30),
        yesNo("Retard_scol"),
        number("Sélection", FieldType::Integer),
        text("cours", 16),
        text("fratrie", 100),
        date("inscript"),
        text("photo"),
        text("TravPère", 30),
        text("TravMère", 30),
        text("Nourrice", minder),
        memo("Observ"),
        text("AdMéd", minder),
        text("Accompt", minder),
        text("Ordre", 10),
        text("Champ1", 50),
        text("Champ2", 50),
        text("Champ3", 50),
        text("Champ4", 50),
        // 2/98 set
        text("ProfPere", 50),
        text("ProfMere", 50),
        text("NumPere"),
        text("NumMere"),
        yesNo("Etude"),
        // 2000 set
        text("Vitesse"),
        text("text1"),
        text("text2"),
        text("text3", 50),
        text("text4"),
        number("reel1", FieldType::Double),
        number("reel2", FieldType::Double),
        text("NP", 50),
        text("NM", 50),
        date("date01"),
        date("date02"),
    };
    f.resize(fieldCount);
    return {QStringLiteral("eleves"), std::move(f), {index("PrimaryKey", {"Nom", "Prénom"}, true, true)}};
}

// Supplies: the older table had the first six fields; the current one added the supplier,
// the price, the VAT code and the quantity to order after them.
Table fournit1(bool current)
{
    std::vector<Field> f = {
        text("référence"),
        text("Classification"),
        text("fourniture"),
        number("nombre", FieldType::Long),
        memo("Description"),
        date("Datemvt"),
    };
    std::vector<Index> ix;
    if (current) {
        f.push_back(text("Fournisseur"));
        f.push_back(text("Code_F"));
        f.push_back(text("Réf_F"));
        f.push_back(number("prix_ht", FieldType::Currency));
        f.push_back(number("Code_TVA", FieldType::Integer));
        f.push_back(number("nb_commande", FieldType::Long));
        // Unique but not a key: an article may be stored before its reference is typed.
        ix.push_back(index("référence", {"référence"}, true));
    }
    return {QStringLiteral("Fournit1"), std::move(f), std::move(ix)};
}

// The supplier card cuts every box to these widths.
Table fournisseur()
{
    return {QStringLiteral("Fournisseur"),
            {
                text("Fournisseur", 40),
                text("Code_F", 10),
                text("Adresse1", 50),
                text("Adresse2", 50),
                text("Code_P", 5),
                text("Ville", 30),
                text("téléphone", 20),
                text("Fax", 20),
                text("E_Mail", 30),
            },
            {}};
}

// Inventory: the older table had the first seven fields. Inventory numbers may repeat (a
// migrated item without one gets 0), so their index is not unique.
Table inventai(bool current)
{
    std::vector<Field> f = {
        number("numinv", FieldType::Long),
        text("Classification"),
        text("Objet"),
        number("Valeur", FieldType::Currency),
        memo("Description"),
        date("Date_entrée"),
        yesNo("Rebut"),
    };
    if (current) {
        f.push_back(number("Nombre", FieldType::Long));
        f.push_back(date("Date_sortie"));
    }
    return {QStringLiteral("INVENTAI"), std::move(f), {index("numinv", {"numinv"})}};
}

// The day register: one row per date, walked in date order through its index.
Table datalpha()
{
    return {QStringLiteral("datalpha"),
            {date("JOURS"), number("Numéro", FieldType::Single)},
            {index("Jours", {"JOURS"}, true)}};
}

Table blocNotes()
{
    return {QStringLiteral("BLOCNOTES"), {date("date"), memo("nom"), yesNo("alarme")}, {}};
}

// The phone book keeps 40 and 20 characters of a new entry but stores a modified one as
// typed, so the name and number take the full text width.
Table agenda()
{
    return {QStringLiteral("Agenda"), {text("nom"), text("téléphone"), memo("adresse")}, {}};
}

} // namespace

std::vector<DatabaseSchema> allDatabases()
{
    std::vector<DatabaseSchema> all;
    all.push_back({QStringLiteral("eleves2000"), QStringLiteral("ELEVES2000.M~B"), {eleves(63, false)}});
    all.push_back({QStringLiteral("eleves_old"), QStringLiteral("ELEVES.M~B"), {eleves(47, true)}});
    all.push_back({QStringLiteral("eleves298"), QStringLiteral("ELEVES2.M~B"), {eleves(52, false)}});
    all.push_back({QStringLiteral("dates"), QStringLiteral("DATES.M~B"), {datalpha()}});
    all.push_back({QStringLiteral("fournit2"), QStringLiteral("FOURNIT.M~B"), {fournit1(true), fournisseur()}});
    all.push_back({QStringLiteral("fournit_old"), QString(), {fournit1(false)}});
    all.push_back({QStringLiteral("inventa2"), QStringLiteral("INVENTAI.M~B"), {inventai(true)}});
    all.push_back({QStringLiteral("inventai_old"), QString(), {inventai(false)}});
    all.push_back({QStringLiteral("blocagen"), QStringLiteral("BLOCAGEN.M~B"), {blocNotes(), agenda()}});
    // Only ever copied whole under the school's code; nothing reads or writes it.
    all.push_back({QStringLiteral("stats"), QStringLiteral("Stats.m~b"), {}});
    return all;
}

} // namespace db::schema
