// Sample dialogues in the three languages, with their markup, and a spoken
// sample for every line: a synthesised voice (a buzz through moving vowel
// resonances, one syllable a fifth of a second) as long as the line reads.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mkdata.h"

namespace {

// 8-bit mono at 11025 Hz; `voice` sets the pitch, `seed` the vowels.
std::vector<uint8_t> Speech(size_t characters, float voice, uint32_t seed) {
    // Samples per second; it sets both the step of `t` and the rate handed to WaveBytes below.
    const int rate = 11025;
    // Length follows the text at 0.06 s per character, with a floor of 0.6 s. For example, 40
    // characters give 2.4 s, while 5 characters would give 0.3 s and are raised to 0.6 s.
    const float seconds = std::max(0.6f, 0.06f * float(characters));
    // The number of samples, truncated toward zero. For example, 0.6 s at 11025 Hz gives 6615
    // samples.
    const int frames = int(seconds * float(rate));
    std::vector<uint8_t> data;
    // Exactly `frames` bytes are pushed below, so a single reservation covers the whole buffer.
    data.reserve(size_t(frames));
    // Two pi, used to turn cycles per second into radians for the sines.
    const float pi2 = 6.2831853f;
    // Oscillator position in cycles, kept in [0, 1) across samples so that pitch changes do not
    // cause jumps.
    float phase = 0;
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / float(rate);
        // Index of the current syllable: one every 0.2 s, so samples 0..2204 are syllable 0.
        const int syllable = int(t / 0.2f);
        // Multiplicative hash of syllable plus seed, wrapping modulo 2^32 as unsigned arithmetic.
        // Each syllable gets its own value, and a different seed shifts the whole sequence.
        const uint32_t h = (uint32_t(syllable) + seed) * 2654435761u;
        // Resonance of this syllable, from 400 to 1299 Hz, taken from the hash's upper bits.
        const float formant = 400.0f + float((h >> 8) % 900);
        // Position within the syllable, from 0 at its start to just under 1 at its end.
        const float within = std::fmod(t, 0.2f) / 0.2f;
        // A half-sine rise and fall per syllable separates the syllables. The last 0.05 s of the
        // sample is forced silent, so the sound ends on a gap rather than mid-syllable.
        const float envelope = std::sin(3.14159265f * within) * (t < seconds - 0.05f ? 1.0f : 0.0f);
        // Base pitch with a slow ±5% wobble at 0.7 Hz. For example, a voice of 110 Hz swings
        // between 104.5 and 115.5 Hz.
        const float pitch = voice * (1.0f + 0.05f * std::sin(pi2 * 0.7f * t));
        // Advance by one sample's share of a cycle at the current pitch.
        phase += pitch / float(rate);
        // Wrap back into [0, 1) so the phase never grows without bound.
        phase -= std::floor(phase);
        // Sawtooth from -1 to 1, giving the buzzing source.
        const float buzz = 2.0f * phase - 1.0f;
        // The buzz is multiplied by a sine at the formant, giving the vowel colour, and a little
        // plain buzz is mixed in. Together they peak at 0.5 before the envelope is applied.
        const float s = envelope * (0.35f * buzz * std::sin(pi2 * formant * t) + 0.15f * buzz);
        // The sample is clamped to [-1, 1] and scaled by 120 around 128, so the output stays
        // within 8..248 of the unsigned 8-bit range.
        data.push_back(uint8_t(128 + int(std::max(-1.0f, std::min(1.0f, s)) * 120)));
    }
    // Callers write the result straight to a .wav path. The samples therefore go through WaveBytes
    // with the rate, 8 bits and one channel, rather than being returned raw.
    return mkdata::WaveBytes(data, rate, 8, 1);
}

// A piece of a dialogue: markup as it stands, or a line (speaker letter,
// optional options and short text, the text) that gets a sample.
struct Piece {
    // When this is non-null, the writer emits it as its own text line and ignores every other
    // field. No sample is made and the line counter is not advanced.
    const char *markup;  // non-null: written as it stands
    // 'P' selects the player's voice and 'A' the first voice; any other letter gets the third
    // voice.
    char speaker;
    // A null entry writes nothing between the colon and the space.
    const char *options[3];  // "[A+]{Answer}" and the like, per language; may be null
    // Indexed by language: 0 English, 1 French, 2 German, matching the folder tables in the
    // writers.
    const char *text[3];
};

struct Dialogue {
    // Used twice: after "d" in the text folder and after "m" in each sample's name.
    const char *code;  // the folder "d01" gives the code "01"
    // Name of the text file and the middle part of each sample's name, e.g. "t002" gives
    // "d01/t002.txt" and "m01_t002_0.wav".
    const char *base;
    // First line of each language's text, naming the speakers behind the letters.
    const char *header[3];
    std::vector<Piece> pieces;
};

// Speaker 0 and null text are harmless here because the writer never reads them for a markup
// piece.
Piece M(const char *markup) { return Piece{markup, 0, {}, {}}; }
// An ordinary spoken line with no options in any language.
Piece L(char speaker, const char *en, const char *fr, const char *de) {
    return Piece{nullptr, speaker, {nullptr, nullptr, nullptr}, {en, fr, de}};
}
// French and German options default to the English ones when left null. This suits option strings
// that read the same in all three languages.
Piece R(const char *options, const char *en, const char *fr, const char *de, const char *optFr = nullptr,
        const char *optDe = nullptr) {
    // Reply pieces are always spoken by the player.
    return Piece{nullptr, 'P', {options, optFr ? optFr : options, optDe ? optDe : options}, {en, fr, de}};
}

// A dialogue of lines that plays as soon as the mission loads it.
Dialogue Said(const char *code, const char *base, const char *const header[3], std::vector<Piece> lines) {
    // The opening bracket goes first; together with the closing one this gives the same shape as
    // the bracketed pieces written out by hand in the list.
    lines.insert(lines.begin(), M("("));
    lines.push_back(M(")"));
    // The header is copied pointer by pointer from the three-entry table, since an array member
    // cannot be initialised from the parameter directly.
    return Dialogue{code, base, {header[0], header[1], header[2]}, std::move(lines)};
}

// One header per language, index 0 English, 1 French, 2 German. The tags map the letters A and B
// to speaker names.
const char *const kWingman[3] = {"<A=Wingman B=Kestrel>", "<A=Ailier B=Kestrel>", "<A=Rottenflieger B=Kestrel>"};
const char *const kWingmanMerlin[3] = {"<A=Wingman B=Merlin>", "<A=Ailier B=Merlin>", "<A=Rottenflieger B=Merlin>"};
const char *const kWingmanAlone[3] = {"<A=Wingman>", "<A=Ailier>", "<A=Rottenflieger>"};
const char *const kComms[3] = {"<A=Comms>", "<A=Transmissions>", "<A=Funker>"};
// The same tag in every language.
const char *const kShield[3] = {"<A=Shield>", "<A=Shield>", "<A=Shield>"};

// Built once, on the first call, and returned by reference. Each (code, base) pair appears once,
// so no two dialogues write the same files.
const std::vector<Dialogue> &Dialogues() {
    static const std::vector<Dialogue> list = {
        // The first mission's exchange as the raider comes in.
        {"01",
         "t001",
         {kWingman[0], kWingman[1], kWingman[2]},
         {M("("),
          L('A', "Raider closing fast. Take it out, Captain.", "Pillard en approche rapide. Abattez-le, capitaine.",
            "Pirat n\xE4hert sich schnell. Schalten Sie ihn aus, Kapit\xE4n."),
          L('B', "This is Kestrel. Turn back or be destroyed.",
            "Ici Kestrel. Faites demi-tour ou vous serez d\xE9truits.",
            "Hier ist Kestrel. Drehen Sie ab oder Sie werden zerst\xF6rt."),
          L('P', "Weapons free.", "Armes libres.", "Waffen frei."), M(")")}},
        // The raider's hail, answered or ignored: reply choices and their
        // values. The raider speaks first, seen in the comms arm. Either
        // answer is final: the hail ends with it, and the arm goes in.
        {"01",
         "t002",
         {kWingman[0], kWingman[1], kWingman[2]},
         {M("("),
          L('B', "Kestrel to the corvette. Heave to and hand over your cargo.",
            "Kestrel \xE0 la corvette. Mettez en panne et livrez votre cargaison.",
            "Kestrel an Korvette. Beidrehen und Ladung \xFC"
            "bergeben."),
          L('A', "Kestrel is hailing us. Answer?", "Kestrel nous appelle. On r\xE9pond ?",
            "Kestrel ruft uns. Antworten?"),
          M("("),
          R("[A+]{Answer}", "Put them through.", "Passez-les-moi.", "Durchstellen.", "[A+]{R\xE9pondre}",
            "[A+]{Antworten}"),
          M("=1"), M(")"), M("("),
          R("[A+]{Ignore}", "Ignore them.", "Ignorez-les.", "Ignorieren.", "[A+]{Ignorer}", "[A+]{Ignorieren}"),
          L('A', "Understood. Radio silence.", "Compris. Silence radio.", "Verstanden. Funkstille."), M("=2"), M(")"),
          M(")")}},
        // Two minutes in, the raider's wingman.
        Said("01", "t003", kWingmanMerlin,
             {L('A', "Second raider astern! That is the Merlin, Kestrel's wingman.",
                "Second pillard derri\xE8re nous ! C'est le Merlin, l'ailier du Kestrel.",
                "Zweiter Pirat achtern! Das ist die Merlin, Kestrels Fl\xFCgelmann."),
              L('B', "Merlin here. You should have run while you could.",
                "Ici Merlin. Vous auriez d\xFB fuir tant qu'il en \xE9tait temps.",
                "Hier Merlin. Sie h\xE4tten fliehen sollen, solange Sie konnten.")}),
        // The convoy's three waves.
        Said("02", "t001", kComms,
             {L('A', "Raiders inbound beyond the route! Two of them, going for the Bulwark and the Anvil.",
                "Pillards au-del\xE0 de la route ! Deux, qui foncent sur le Bulwark et l'Anvil.",
                "Piraten jenseits der Route! Zwei, sie halten auf die Bulwark und die Anvil zu.")}),
        Said("02", "t002", kComms,
             {L('A', "Second wave from starboard: they are after the Mule and the Tender.",
                "Deuxi\xE8me vague par tribord : ils visent le Mule et le Tender.",
                "Zweite Welle von Steuerbord: sie wollen die Mule und die Tender.")}),
        Said("02", "t003", kComms,
             {L('A', "Third wave, coming at the Ferry and the Bulwark. Hold them off, Warden!",
                "Troisi\xE8me vague, sur le Ferry et le Bulwark. Tenez-les \xE0 distance, Warden !",
                "Dritte Welle, auf die Ferry und die Bulwark. Halten Sie sie fern, Warden!")}),
        // The patrol's beacons flown, and Vessar reached.
        Said("03", "t001", kWingmanAlone,
             {L('A', "All three beacons flown. The map's destination is the relay of Vessar: F1, MAP and JUMP.",
                "Les trois balises sont pass\xE9"
                "es. La destination de la carte est le relais de Vessar : F1, CARTE et SAUT.",
                "Alle drei Baken abgeflogen. Das Ziel der Karte ist das Relais von Vessar: F1, KARTE und "
                "SPRUNG.")}),
        Said("03", "t002", kWingmanAlone,
             {L('A', "Vessar. Press 2: the relay's two waypoints, and the patrol is done.",
                "Vessar. Appuyez sur 2 : les deux points du relais, et la patrouille est termin\xE9"
                "e.",
                "Vessar. Dr\xFC"
                "cken Sie 2: die zwei Wegpunkte des Relais, dann ist die Patrouille erf\xFCllt.")}),
        // The base's calls.
        Said("04", "t001", kComms,
             {L('A', "Bastion Base to all ships: a black wing is coming for the base. Captain, we need your guns.",
                "Base Bastion \xE0 tous : une escadrille noire fonce sur la base. Capitaine, il nous faut vos canons.",
                "Bastion-Basis an alle: ein schwarzer Verband greift die Basis an. Kapit\xE4n, wir brauchen Ihre "
                "Gesch\xFCtze.")}),
        Said(
            "04", "t002", kComms,
            {L('A', "A second black wing from the far side, and the net is down! Engage it before it reaches the base.",
               "Une seconde escadrille noire de l'autre c\xF4t\xE9, et le r\xE9seau est tomb\xE9 ! Engagez-la "
               "avant qu'elle atteigne la base.",
               "Ein zweiter schwarzer Verband von der anderen Seite, und das Netz ist ausgefallen! Greifen Sie ihn "
               "an, bevor er die Basis erreicht.")}),
        // The escort's attacks.
        Said("05", "t001", kShield,
             {L('A', "Two raiders coming for the Ferry. Captain, bring your wing in!",
                "Deux pillards foncent sur le Ferry. Capitaine, amenez vos ailiers !",
                "Zwei Piraten auf die Ferry. Kapit\xE4n, bringen Sie Ihren Verband heran!")}),
        Said("05", "t002", kShield,
             {L('A', "More of them, and the straggler is moving. Keep them off the Ferry!",
                "D'autres arrivent, et le tra\xEEnard bouge. Tenez-les loin du Ferry !",
                "Noch mehr, und der Nachz\xFCgler bewegt sich. Halten Sie sie von der Ferry fern!")}),
        // The range officer.
        Said("06", "t001", kComms,
             {L('A',
                "Range is hot. A drone is coming straight at you: ride it out, then take the practice drones "
                "down with your seekers.",
                "Le champ de tir est ouvert. Un drone fonce sur vous : encaissez-le, puis abattez les drones "
                "d'entra\xEEnement avec vos missiles.",
                "Der Schie\xDFplatz ist frei. Eine Drohne kommt direkt auf Sie zu: \xFC"
                "berstehen Sie sie, dann "
                "holen Sie die \xDC"
                "bungsdrohnen mit Ihren Suchraketen herunter.")}),
        Said("06", "t002", kComms,
             {L('A', "Next practice drone away. Do not let it get twenty thousand out.",
                "Drone d'entra\xEEnement suivant l\xE2"
                "ch\xE9. Ne le laissez pas s'\xE9loigner de vingt mille.",
                "N\xE4"
                "chste \xDC"
                "bungsdrohne unterwegs. Lassen Sie sie nicht zwanzigtausend weit kommen.")}),
    };
    // The reference stays valid for the rest of the program because the list is a function-local
    // static.
    return list;
}

// For every dialogue and language, this writes one sample per spoken piece and then the text file.
// It stops at the first failed write and returns false; files already written are left as they
// are.
bool WriteDialogues(const mkdata::Context &ctx) {
    // Indexed by language, in the same order as the text arrays.
    static const char *const kTextFolders[3] = {"text", "frn_", "ger_"};
    static const char *const kAudioFolders[3] = {"audio", "audioFrench", "audioGerman"};
    // Base pitches in Hz, selected by speaker letter on the line marked below.
    static const float kVoices[3] = {110.0f, 180.0f, 140.0f};  // the player, then A, then B
    for (const Dialogue &d : Dialogues()) {
        for (int lang = 0; lang < 3; ++lang) {
            // Header first, followed by CRLF, as are all lines of the text.
            std::string text = std::string(d.header[lang]) + "\r\n";
            // Counts only spoken pieces, so the nth spoken line of a dialogue gets sample number n
            // whatever markup lies between.
            int line = 0;
            // Pieces are written in list order; bracket and "=1"/"=2" markup keeps its place among
            // the lines.
            for (const Piece &p : d.pieces) {
                if (p.markup) {
                    text += std::string(p.markup) + "\r\n";
                    continue;
                }
                // For example, "A: Raider closing fast..." or "P:[A+]{Answer} Put them through.".
                text += std::string(1, p.speaker) + ":" + (p.options[lang] ? p.options[lang] : "") + " " +
                        p.text[lang] + "\r\n";
                // 'P' picks 110 Hz and 'A' picks 180 Hz; every other letter, here 'B', picks 140
                // Hz.
                const float voice = kVoices[p.speaker == 'P' ? 0 : p.speaker == 'A' ? 1 : 2];
                char name[160];
                // For example, "vek/resource/audioFrench/m01_t002_3.wav". Longer results would be
                // cut at 159 characters by snprintf.
                std::snprintf(name, sizeof name, "vek/resource/%s/m%s_%s_%d.wav", kAudioFolders[lang], d.code, d.base,
                              line);
                const std::vector<uint8_t> wave =
                    Speech(std::string(p.text[lang]).size(), voice, uint32_t(line * 7 + lang));
                // A failed write aborts the whole generator at once.
                if (!mkdata::WriteFile(ctx, name, wave.data(), wave.size())) return false;
                ++line;
            }
            char path[160];
            // For example, "vek/resource/ger_/d01/t001.txt". The text of a dialogue is written
            // only after all its samples.
            std::snprintf(path, sizeof path, "vek/resource/%s/d%s/%s.txt", kTextFolders[lang], d.code, d.base);
            if (!mkdata::WriteFile(ctx, path, text)) return false;
        }
    }
    return true;
}

// Namespace-scope object holding the generator's name and its writer. It is constructed during
// static initialisation.
mkdata::Generator gDialogues("42-dialogues", WriteDialogues);

// The lines of the missions' briefings: plain texts, each spoken from
// "m<code>_<name>_0.wav" (the code and name come from the line's symbol,
// "d01\\b001" and the like).
bool WriteBriefingLines(const mkdata::Context &ctx) {
    // Indexed by language, in the same order as each line's texts.
    static const char *const kTextFolders[3] = {"text", "frn_", "ger_"};
    static const char *const kAudioFolders[3] = {"audio", "audioFrench", "audioGerman"};
    // One briefing line: the mission code, the file name, and the text in the three languages.
    static const struct {
        const char *code, *name;
        const char *text[3];
    } kLines[] = {
        {"01",
         "b001",
         {"Captain, a raider has been sighted near Kelv Station. Intelligence names her the Kestrel.",
          "Capitaine, un pillard a \xE9t\xE9 signal\xE9 pr\xE8s de la station Kelv. Le renseignement l'appelle le "
          "Kestrel.",
          "Kapit\xE4n, bei der Station Kelv wurde ein Pirat gesichtet. Der Nachrichtendienst nennt ihn Kestrel."}},
        {"01",
         "b002",
         {"She is lightly armed, but her wingman Merlin is never far. Destroy them both before they break off.",
          "Il est l\xE9g\xE8rement arm\xE9, mais son ailier Merlin n'est jamais loin. D\xE9truisez-les tous deux "
          "avant qu'ils ne d\xE9"
          "crochent.",
          "Er ist leicht bewaffnet, doch sein Fl\xFCgelmann Merlin ist nie weit. Zerst\xF6ren Sie beide, bevor sie "
          "abdrehen."}},
        {"01",
         "b003",
         {"You have six minutes. Your wingman will call them in. Good hunting.",
          "Vous avez six minutes. Votre ailier vous les signalera. Bonne chasse.",
          "Sie haben sechs Minuten. Ihr Rottenflieger meldet sie. Gute Jagd."}},
        {"02",
         "b001",
         {"Captain, the convoy gathers at the rally point. Its five ships carry no guns: yours are the only ones "
          "between them and the raiders.",
          "Capitaine, le convoi se rassemble au point de ralliement. Ses cinq vaisseaux n'ont pas d'armes : les "
          "v\xF4tres sont les seules entre eux et les pillards.",
          "Kapit\xE4n, der Konvoi sammelt sich am Treffpunkt. Seine f\xFCnf Schiffe sind unbewaffnet: Ihre "
          "Gesch\xFCtze sind die einzigen zwischen ihnen und den Piraten."}},
        {"02",
         "b002",
         {"Three waves are expected. Keep three ships of the convoy alive and destroy every raider.",
          "Trois vagues sont attendues. Gardez en vie trois vaisseaux du convoi et d\xE9truisez tous les pillards.",
          "Drei Wellen werden erwartet. Halten Sie drei Schiffe des Konvois am Leben und zerst\xF6ren Sie jeden "
          "Piraten."}},
        {"03",
         "b001",
         {"Your patrol takes you into the Kelvar system, where the raider Kestrel and the damaged picket Shrike lie "
          "in wait: destroy both (F3, T, then Enter), then fly its three beacons through the belt.",
          "Votre patrouille vous m\xE8ne dans le syst\xE8me de Kelvar, o\xF9 le pillard Kestrel et la vigie "
          "endommag\xE9"
          "e Shrike vous attendent : d\xE9truisez-les (F3, T, puis Entr\xE9"
          "e), puis passez ses trois balises \xE0 travers la ceinture.",
          "Ihre Patrouille f\xFChrt Sie ins Kelvar-System, wo der Pirat Kestrel und der besch\xE4"
          "digte Vorposten Shrike lauern: zerst\xF6ren Sie beide (F3, T, dann Eingabe), dann fliegen Sie seine "
          "drei Baken durch den G\xFCrtel ab."}},
        {"03",
         "b002",
         {"Then jump to Vessar with the star map and reach its relay. You have five minutes from the first beacon.",
          "Sautez ensuite vers Vessar avec la carte stellaire et atteignez son relais. Vous avez cinq minutes depuis "
          "la premi\xE8re balise.",
          "Springen Sie dann mit der Sternkarte nach Vessar und erreichen Sie sein Relais. Sie haben f\xFCnf Minuten "
          "ab der ersten Bake."}},
        {"04",
         "b001",
         {"Bastion Base is under attack by a wing of black ships, and a second wing is on its way.",
          "La base Bastion est attaqu\xE9"
          "e par une escadrille noire, et une seconde escadrille arrive.",
          "Die Bastion-Basis wird von einem schwarzen Verband angegriffen, und ein zweiter ist unterwegs."}},
        {"04",
         "b002",
         {"The base's guns and the navy wing will not hold alone. Destroy both wings; if the base falls, the sector "
          "is lost.",
          "Les canons de la base et l'escadrille de la marine ne tiendront pas seuls. D\xE9truisez les deux "
          "escadrilles ; si la base tombe, le secteur est perdu.",
          "Die Gesch\xFCtze der Basis und der Marineverband halten nicht allein. Zerst\xF6ren Sie beide "
          "Verb\xE4nde; f\xE4llt die Basis, ist der Sektor verloren."}},
        {"05",
         "b001",
         {"The stragglers of the convoy ride the shuttle Ferry round the route. Lance and Pike fly with you; Shield "
          "escorts the shuttle.",
          "Les tra\xEEnards du convoi font le tour de la route \xE0 bord de la navette Ferry. Lance et Pike volent "
          "avec vous ; Shield escorte la navette.",
          "Die Nachz\xFCgler des Konvois fahren mit dem Shuttle Ferry die Route ab. Lance und Pike fliegen mit "
          "Ihnen; Shield eskortiert das Shuttle."}},
        {"05",
         "b002",
         {"Raiders will come for the Ferry. Keep it alive and destroy them; your wing takes your orders, Shift and "
          "a number.",
          "Des pillards viendront pour le Ferry. Gardez-le en vie et d\xE9truisez-les ; vos ailiers prennent vos "
          "ordres, Maj et un chiffre.",
          "Piraten werden die Ferry angreifen. Halten Sie sie am Leben und zerst\xF6ren Sie sie; Ihr Verband "
          "gehorcht Umschalt und einer Zahl."}},
        {"06",
         "b001",
         {"A weapons trial on the range. First a drone will ram you: ride it out.",
          "Un essai d'armes sur le champ de tir. D'abord un drone va vous \xE9peronner : encaissez le choc.",
          "Eine Waffenerprobung auf dem Schie\xDFplatz. Zuerst rammt Sie eine Drohne: \xFC"
          "berstehen Sie es."}},
        {"06",
         "b002",
         {"Then three practice drones will run from you, one a minute. Destroy each with your seekers before it "
          "gets 20,000 away.",
          "Puis trois drones d'entra\xEEnement fuiront devant vous, un par minute. D\xE9truisez chacun avec vos "
          "missiles avant qu'il ne soit \xE0 20 000.",
          "Dann fliehen drei \xDC"
          "bungsdrohnen vor Ihnen, eine pro Minute. Zerst\xF6ren Sie jede mit Ihren "
          "Suchraketen, bevor sie 20.000 entfernt ist."}},
        // How the patrol is flown (the last lines: the voices of the lines
        // before them keep their seeds).
        {"03",
         "b003",
         {"With both destroyed the first beacon is your target: at the helm (F2) press 2, and the autopilot flies "
          "you through all three.",
          "Les deux d\xE9truits, la premi\xE8re balise est votre cible : \xE0 la barre (F2), appuyez sur 2, et le "
          "pilote automatique vous fait passer les trois.",
          "Sind beide zerst\xF6rt, ist die erste Bake Ihr Ziel: Dr\xFC"
          "cken Sie am Steuer (F2) die 2, und der Autopilot fliegt Sie durch alle drei."}},
        {"03",
         "b004",
         {"Then F1, MAP and JUMP take you to Vessar; there press 2 again.",
          "Puis F1, CARTE et SAUT vous m\xE8nent \xE0 Vessar ; l\xE0, appuyez encore sur 2.",
          "Dann bringen Sie F1, KARTE und SPRUNG nach Vessar; dort wieder 2 dr\xFC"
          "cken."}},
    };
    // Incremented once per line and language, so each sample's vowels depend on where its line
    // stands in kLines. The first line's English sample gets 40, its French 41 and its German 42.
    uint32_t seed = 40;
    // Lines in table order, and within each line the three languages in turn, so the seeds run
    // consecutively.
    for (const auto &line : kLines)
        for (int lang = 0; lang < 3; ++lang) {
            char path[160];
            // For example, "vek/resource/text/d03/b001.txt".
            std::snprintf(path, sizeof path, "vek/resource/%s/d%s/%s.txt", kTextFolders[lang], line.code, line.name);
            // Each briefing text file holds a single line ending in CRLF.
            if (!mkdata::WriteFile(ctx, path, std::string(line.text[lang]) + "\r\n")) return false;
            // The buffer is reused for the sample name once the text has been written; every
            // briefing line is sample 0.
            std::snprintf(path, sizeof path, "vek/resource/%s/m%s_%s_0.wav", kAudioFolders[lang], line.code, line.name);
            // Every briefing line uses the same 130 Hz voice; only the length and the seed differ
            // between them.
            const std::vector<uint8_t> wave = Speech(std::string(line.text[lang]).size(), 130.0f, seed++);
            // As with the dialogues, the first failed write stops the generator and returns false.
            if (!mkdata::WriteFile(ctx, path, wave.data(), wave.size())) return false;
        }
    return true;
}

mkdata::Generator gBriefingLines("42-briefing-lines", WriteBriefingLines);

// The spoken debriefings of the missions won, by outcome, in each
// language's speech folder (as long as their texts read).
bool WriteSpokenDebriefs(const mkdata::Context &ctx) {
    // Indexed by language; no text is written here, only samples.
    static const char *const kAudioFolders[3] = {"audio", "audioFrench", "audioGerman"};
    static const struct {
        int mission, outcome;
        // The text length that sets the sample's duration at 0.06 s per character.
        size_t characters;
    } kDebriefs[] = {{1, 0, 100}, {1, 1, 80}, {2, 0, 95},  {2, 1, 95},
                     {3, 0, 110}, {4, 0, 85}, {5, 0, 100}, {6, 0, 100}};
    // Languages form the outer loop, so all of English is written before French and German.
    for (int lang = 0; lang < 3; ++lang)
        for (const auto &d : kDebriefs) {
            char name[96];
            // The mission is padded to two digits, e.g. mission 3, outcome 0 gives "dbf_03_0.wav".
            std::snprintf(name, sizeof name, "vek/resource/%s/dbf_%02d_%d.wav", kAudioFolders[lang], d.mission,
                          d.outcome);
            // The seed comes from mission, outcome and language; e.g. mission 2, outcome 1 in
            // German gives 10 + 1 + 2 = 13.
            const std::vector<uint8_t> wave = Speech(d.characters, 120.0f, uint32_t(d.mission * 5 + d.outcome + lang));
            if (!mkdata::WriteFile(ctx, name, wave.data(), wave.size())) return false;
        }
    return true;
}

// Namespace-scope object holding this generator's name and its writer, constructed like the two
// above.
mkdata::Generator gSpokenDebriefs("42-spoken-debriefs", WriteSpokenDebriefs);

}  // namespace
