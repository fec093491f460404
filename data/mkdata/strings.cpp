// The text slots the start-up scripts fill with STRING: one short file per
// slot and language ("text", "frn_", "ger_" folders), ending in CR LF.
#include <cstdio>
#include <string>

#include "mkdata.h"

namespace {

struct Slot {
    int number;
    const char *text[3];  // English, French, German (Windows-1252)
};

// The table keeps its rows as written: one text slot a row, in three languages.
// clang-format off
const Slot kSlots[] = {
    // The remote link's answers.
    {1, {"Remote link refused", "Liaison \xE0 distance refus\xE9" "e", "Fernsteuerung verweigert"}},
    {2, {"Remote link established", "Liaison \xE0 distance \xE9tablie", "Fernsteuerung hergestellt"}},
    {3, {"Remote link closed", "Liaison \xE0 distance coup\xE9" "e", "Fernsteuerung beendet"}},
    {4, {"Remote link unavailable", "Liaison \xE0 distance indisponible", "Fernsteuerung nicht verf\xFCgbar"}},
    // The wing's refusals, confirmations and read-out heading. A confirmation
    // that names an object keeps its first "%s" for the wingman's name.
    {5, {"Command refused: not against our own", "Ordre refus\xE9 : pas contre les n\xF4tres",
         "Befehl verweigert: nicht gegen die eigenen"}},
    {7, {"Command refused: not one of ours", "Ordre refus\xE9 : pas des n\xF4tres",
         "Befehl verweigert: nicht von uns"}},
    {9, {"Wing: forming on you", "Ailier : en formation sur vous", "Fl\xFCgel: formiert sich bei Ihnen"}},
    {10, {"%sWing: attacking %s", "%sAilier : attaque %s", "%sFl\xFCgel: greift %s an"}},
    {11, {"%sWing: defending %s", "%sAilier : d\xE9" "fend %s", "%sFl\xFCgel: verteidigt %s"}},
    {12, {"%sWing: escorting %s", "%sAilier : escorte %s", "%sFl\xFCgel: eskortiert %s"}},
    {13, {"Wing: holding position", "Ailier : en attente", "Fl\xFCgel: h\xE4lt Position"}},
    {14, {"Wing: engaging at will", "Ailier : combat libre", "Fl\xFCgel: freies Gefecht"}},
    {15, {"Wing: no target", "Ailier : aucune cible", "Fl\xFCgel: kein Ziel"}},
    {16, {"Wing: no target selected", "Ailier : aucune cible choisie", "Fl\xFCgel: kein Ziel gew\xE4hlt"}},
    {17, {"Wing: standing by", "Ailier : en attente d'ordres", "Fl\xFCgel: wartet auf Befehle"}},
    {18, {"%sWing: docking with %s", "%sAilier : amarrage avec %s", "%sFl\xFCgel: dockt an %s"}},
    {26, {"Wing", "Ailiers", "Fl\xFCgel"}},
    // The wing menu: the keys 2 to 5 then give the wing these commands.
    {19, {"Wing: 2 Formate  3 Attack  4 Defend  5 Escort", "Ailier : 2 Formation  3 Attaque  4 D\xE9" "fense  5 Escorte",
          "Fl\xFCgel: 2 Formation  3 Angriff  4 Abwehr  5 Geleit"}},
    {37, {"ZOOM", "ZOOM", "ZOOM"}},
    // Why the fire key fired nothing.
    {41, {"Weapon disabled", "Arme hors service", "Waffe ausgefallen"}},
    {42, {"Weapon empty", "Arme vide", "Waffe leer"}},
    {43, {"No target in the arc", "Aucune cible dans l'arc", "Kein Ziel im Schussfeld"}},
    {44, {"Cannot fire in LDS", "Tir impossible en LDS", "Kein Feuer im LDS"}},
    // A missile is locked on the player's ship.
    {45, {"MISSILE WARNING", "ALERTE MISSILE", "RAKETENWARNUNG"}},
    // The full-screen view shows the drive from the sixth character on: each
    // caption in front of it is five characters long.
    {50, {"Mode:LDS", "Mode:LDS", "Flug:LDS"}},
    {51, {"Mode:THRUST", "Mode:POUSSEE", "Flug:SCHUB"}},
    {52, {"Mode:CRUISE", "Mode:CROISIERE", "Flug:REISE"}},
    {56, {"Autopilot: stop", "Pilote auto : arr\xEAt", "Autopilot: Halt"}},
    {57, {"Autopilot: approach", "Pilote auto : approche", "Autopilot: Anflug"}},
    {58, {"Autopilot: formate", "Pilote auto : formation", "Autopilot: Formation"}},
    {59, {"Autopilot: dock", "Pilote auto : amarrage", "Autopilot: Andocken"}},
    {60, {"Autopilot disengaged", "Pilote auto d\xE9" "sengag\xE9", "Autopilot aus"}},
    {61, {"Autopilot: match velocity", "Pilote auto : vitesse cible", "Autopilot: Geschwindigkeit angleichen"}},
    {63, {"Docking with %s", "Amarrage avec %s", "Andocken an %s"}},
    // The command-section separation key where the mission forbids it.
    {64, {"The command section cannot separate here", "La section de commandement ne peut pas se s\xE9parer ici",
          "Die Kommandosektion kann sich hier nicht abtrennen"}},
    {65, {"PROXIMITY WARNING", "ALERTE DE PROXIMIT\xC9", "KOLLISIONSWARNUNG"}},
    {66, {"Star contact: %s", "Contact stellaire : %s", "Sternkontakt: %s"}},
    {81, {"Warhead fuel %i", "Carburant ogive %i", "Sprengkopf-Treibstoff %i"}},
    {90, {"All waypoints passed in %d:%02d", "Tous les points de passage franchis en %d:%02d",
          "Alle Wegpunkte passiert in %d:%02d"}},
    {91, {"Objective complete: %s", "Objectif atteint : %s", "Ziel erreicht: %s"}},
    {92, {"Objective failed: %s", "Objectif manqu\xE9 : %s", "Ziel verfehlt: %s"}},
    {93, {"New objective: %s", "Nouvel objectif : %s", "Neues Ziel: %s"}},
    {94, {"Objective: %s", "Objectif : %s", "Ziel: %s"}},
    {95, {"PAUSED", "PAUSE", "PAUSE"}},
    {96, {"Friendly fire! Your own side now treats you as hostile.",
          "Tir fratricide ! Votre propre camp vous traite d\xE9sormais en ennemi.",
          "Eigenbeschuss! Die eigene Seite h\xE4lt Sie jetzt f\xFCr feindlich."}},
    {97, {"Delete this captain's career?", "Effacer la carri\xE8re de ce capitaine ?",
          "Die Laufbahn dieses Kapit\xE4ns l\xF6schen?"}},
    {98, {"Fly this mission again and forget what came after it?", "Rejouer cette mission et oublier la suite ?",
          "Diese Mission neu fliegen und alles Sp\xE4tere vergessen?"}},
    {99, {"Loading...", "Chargement...", "Laden..."}},
    {200, {"Mission", "Mission", "Mission"}},
    {208, {"Mission complete", "Mission accomplie", "Mission erf\xFCllt"}},
    {209, {"Mission failed", "Mission \xE9" "chou\xE9" "e", "Mission gescheitert"}},
    {213, {"Objectives", "Objectifs", "Ziele"}},
    {215, {"No open objectives", "Aucun objectif en cours", "Keine offenen Ziele"}},
    {216, {"Best score", "Meilleur score", "Bestwert"}},
    {217, {"Best time", "Meilleur temps", "Bestzeit"}},
    // The state of a mission the player left before its end.
    {218, {"Mission abandoned", "Mission abandonn\xE9" "e", "Mission abgebrochen"}},
    // The first mission's HUD line and key prompt.
    {221, {"Score: %i", "Score : %i", "Punkte: %i"}},
    {222, {"Press %s to fire", "Appuyez sur %s pour tirer", "%s dr\xFC" "cken zum Feuern"}},
    // The first mission's prompt at its first target: one line across a 640
    // view in every language.
    {223,
     {"Press %s to fire: put the brackets on the diamond, where the raider will be",
      "Appuyez sur %s pour tirer : les crochets sur le losange, o\xF9 sera le pillard",
      "%s dr\xFC" "cken zum Feuern: die Klammern auf die Raute, wo der Pirat sein wird"}},
    // The escort's prompt for the wing key.
    {224, {"Press %s to command your wing", "Appuyez sur %s pour donner vos ordres \xE0 l'escadrille",
           "%s dr\xFC" "cken, um Ihrem Fl\xFCgel Befehle zu geben"}},
    // What the last-message and screenshot keys answer.
    {261, {"No earlier message", "Aucun message pr\xE9" "c\xE9" "dent", "Keine fr\xFChere Meldung"}},
    {262, {"Screenshot saved", "\xC9" "cran enregistr\xE9", "Bildschirmfoto gespeichert"}},
    {278, {"This slot is in use", "Cette place est prise", "Dieser Platz ist belegt"}},
    {279, {"This slot is free", "Cette place est libre", "Dieser Platz ist frei"}},
    {281, {"Type your name", "Tapez votre nom", "Namen eingeben"}},
};
// clang-format on

bool WriteStrings(const mkdata::Context &ctx) {
    static const char *const kFolders[3] = {"text", "frn_", "ger_"};
    for (const Slot &s : kSlots)
        for (int lang = 0; lang < 3; ++lang) {
            char path[96];
            std::snprintf(path, sizeof path, "vek/resource/%s/strings/s%03d.txt", kFolders[lang], s.number);
            if (!mkdata::WriteFile(ctx, path, std::string(s.text[lang]) + "\r\n")) return false;
        }
    return true;
}

mkdata::Generator gStrings("40-strings", WriteStrings);

}  // namespace
