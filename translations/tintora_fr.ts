<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>Magnifier</name>
    <message>
        <source>%1x%1 avg</source>
        <translation>%1x%1 moy.</translation>
    </message>
</context>
<context>
    <name>MyFunctions</name>
    <message>
        <source>Could not open the following file:<byte value="xd"/><byte value="xd"/>%s<byte value="xd"/><byte value="xd"/>Error: %s (%d).</source>
        <translation>Impossible d’ouvrir le fichier suivant&#xa0;:<byte value="xd"/><byte value="xd"/>%s<byte value="xd"/><byte value="xd"/>Erreur&#xa0;: %s (%d).</translation>
    </message>
</context>
<context>
    <name>MyVersionInfo</name>
    <message>
        <source>Beta</source>
        <translation>Bêta</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Coller</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The clipboard format</source>
        <translation>Le format du presse-papiers</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Cannot create file</source>
        <translation>Impossible de créer le fichier</translation>
    </message>
    <message>
        <source>Cannot write file</source>
        <translation>Impossible d’écrire le fichier</translation>
    </message>
</context>
<context>
    <name>TFormAbout</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version&#xa0;:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Date&#xa0;:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Auteur&#xa0;:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>Courriel&#xa0;:</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Site web&#xa0;:</translation>
    </message>
    <message>
        <source>Translation:</source>
        <translation>Traduction&#xa0;:</translation>
    </message>
    <message>
        <source>#Translator#</source>
        <translation>Développeurs de Tintora</translation>
    </message>
</context>
<context>
    <name>TFormSettings</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Color format to copy into clipboard:</source>
        <translation>Format copié dans le presse-papiers&#xa0;:</translation>
    </message>
    <message>
        <source>HTML with #</source>
        <translation>HTML avec #</translation>
    </message>
    <message>
        <source>HEX with $</source>
        <translation>HEX avec $</translation>
    </message>
    <message>
        <source>HEX with 0x</source>
        <translation>HEX avec 0x</translation>
    </message>
    <message>
        <source>Display HTML color with hash symbol (#)</source>
        <translation>Couleur HTML affichée avec dièse (#)</translation>
    </message>
</context>
<context>
    <name>TFormSettingsMore</name>
    <message>
        <source>More Settings</source>
        <translation>Autres réglages</translation>
    </message>
    <message>
        <source>Screen picker lens</source>
        <translation>Loupe de la pipette d’écran</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Grossissement</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>&amp;Grossissement :</translation>
    </message>
    <message>
        <source>Pixel &amp;grid</source>
        <translation>G&amp;rille de pixels</translation>
    </message>
    <message>
        <source>Pixel grid</source>
        <translation>Grille de pixels</translation>
    </message>
    <message>
        <source>Lens size</source>
        <translation>Taille de la loupe</translation>
    </message>
    <message>
        <source>Lens &amp;size:</source>
        <translation>&amp;Taille de la loupe :</translation>
    </message>
    <message>
        <source>Readout lines</source>
        <translation>Lignes affichées</translation>
    </message>
    <message>
        <source>&amp;Readout lines:</source>
        <translation>&amp;Lignes affichées :</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>Template to copy into clipboard</source>
        <translation>Modèle à copier dans le presse-papiers</translation>
    </message>
    <message>
        <source>&amp;Copy into clipboard as:</source>
        <translation>&amp;Copier dans le presse-papiers comme :</translation>
    </message>
    <message>
        <source>The format chosen on the first page</source>
        <translation>Le format choisi sur la première page</translation>
    </message>
</context>
<context>
    <name>THelpMenu</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Version History</source>
        <translation>Historique des versions</translation>
    </message>
    <message>
        <source>Website (online)</source>
        <translation>Site web (en ligne)</translation>
    </message>
    <message>
        <source>Forum (online)</source>
        <translation>Forum (en ligne)</translation>
    </message>
</context>
<context>
    <name>TTemplateEditor</name>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Ajouter</translation>
    </message>
    <message>
        <source>C&amp;hange</source>
        <translation>&amp;Modifier</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Nom :</translation>
    </message>
    <message>
        <source>&amp;Template:</source>
        <translation>Mo&amp;dèle :</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Aperçu :</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
</context>
<context>
    <name>Tintora</name>
    <message>
        <source>Another pick from the screen is running, so no colour was picked. Finish that one first.</source>
        <translation>Un autre prélèvement à l’écran est en cours, aucune couleur n’a donc été prélevée. Terminez d’abord celui-ci.</translation>
    </message>
    <message>
        <source>Tintora cannot read the screen, so no colour was picked.</source>
        <translation>Tintora ne peut pas lire l’écran, aucune couleur n’a donc été prélevée.</translation>
    </message>
    <message>
        <source>The window system reports no monitor.</source>
        <translation>Le système de fenêtres ne signale aucun écran.</translation>
    </message>
    <message>
        <source>The X server did not hand over the contents of the screen.</source>
        <translation>Le serveur X n’a pas transmis le contenu de l’écran.</translation>
    </message>
</context>
</TS>
