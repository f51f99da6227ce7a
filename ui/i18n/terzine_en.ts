<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>GameTexts</name>
    <message>
        <source>Imposta i colpi di recupero</source>
        <translation>Place the recovery bets</translation>
    </message>
    <message>
        <source>Fine Estrazione</source>
        <translation>End of the spins</translation>
    </message>
    <message>
        <source>Hai Vinto</source>
        <translation>You won</translation>
    </message>
    <message>
        <source>Hai perso</source>
        <translation>You lost</translation>
    </message>
    <message>
        <source>Stopwin</source>
        <translation>Stop win</translation>
    </message>
    <message>
        <source>Stoploss</source>
        <translation>Stop loss</translation>
    </message>
    <message>
        <source>Puntata base</source>
        <translation>Base stake</translation>
    </message>
    <message>
        <source>Max puntata tappero</source>
        <translation>Stake cap</translation>
    </message>
    <message>
        <source>Livello di rischio</source>
        <translation>Risk level</translation>
    </message>
</context>
<context>
    <name>HtmlCaptions</name>
    <message>
        <source>it</source>
        <translation>en</translation>
    </message>
    <message>
        <source>Studio</source>
        <translation>Study</translation>
    </message>
    <message>
        <source>Confronto di impostazioni</source>
        <translation>Sweep</translation>
    </message>
    <message>
        <source>Partita singola</source>
        <translation>Single run</translation>
    </message>
    <message>
        <source>Valori esatti</source>
        <translation>Exact figures</translation>
    </message>
    <message>
        <source>PARZIALE: interrotto; i valori coprono solo le partite giocate</source>
        <translation>PARTIAL: interrupted; the figures cover only the games played</translation>
    </message>
    <message>
        <source>Come è stata fatta</source>
        <translation>Manifest</translation>
    </message>
    <message>
        <source>Programma</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Riga di comando</source>
        <translation>Command line</translation>
    </message>
    <message>
        <source>Seme</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Generatore</source>
        <translation>Generator</translation>
    </message>
    <message>
        <source>Impostazioni</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Metodo</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Boules massime per partita</source>
        <translation>Most spins per game</translation>
    </message>
    <message>
        <source>Partite</source>
        <translation>Games</translation>
    </message>
    <message>
        <source>Parte</source>
        <translation>Shard</translation>
    </message>
    <message>
        <source>Parti</source>
        <translation>Shards</translation>
    </message>
    <message>
        <source>Griglia</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Boules</source>
        <translation>Spins</translation>
    </message>
    <message>
        <source>File di boules</source>
        <translation>Spin file</translation>
    </message>
    <message>
        <source>Stop ignorati</source>
        <translation>Stops ignored</translation>
    </message>
    <message>
        <source>Partita</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>Tempi</source>
        <translation>Timing</translation>
    </message>
    <message>
        <source>L&apos;unica parte di questa pagina che dipende dalla macchina.</source>
        <translation>The only part of this page that depends on the machine.</translation>
    </message>
    <message>
        <source>Secondi trascorsi</source>
        <translation>Elapsed seconds</translation>
    </message>
    <message>
        <source>Thread</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>Boules al secondo</source>
        <translation>Spins per second</translation>
    </message>
    <message>
        <source>In sintesi</source>
        <translation>Headline</translation>
    </message>
    <message>
        <source>Fine</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Quota</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Stima</source>
        <translation>Estimate</translation>
    </message>
    <message>
        <source>Intervallo al 95%</source>
        <translation>95% interval</translation>
    </message>
    <message>
        <source>Esatto</source>
        <translation>Exact</translation>
    </message>
    <message>
        <source>Nessun valore esatto</source>
        <translation>No exact answer</translation>
    </message>
    <message>
        <source>Vinte</source>
        <translation>Won</translation>
    </message>
    <message>
        <source>Perse</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>Vinte e perse</source>
        <translation>Won and lost</translation>
    </message>
    <message>
        <source>Non finite</source>
        <translation>Unfinished</translation>
    </message>
    <message>
        <source>Saldo netto medio per partita</source>
        <translation>Mean net per game</translation>
    </message>
    <message>
        <source>Costo sul puntato</source>
        <translation>Cost of the amount staked</translation>
    </message>
    <message>
        <source>Vantaggio del banco</source>
        <translation>Wheel&apos;s edge</translation>
    </message>
    <message>
        <source>Istogrammi</source>
        <translation>Histograms</translation>
    </message>
    <message>
        <source>Saldo finale</source>
        <translation>Final balance</translation>
    </message>
    <message>
        <source>Saldo minimo</source>
        <translation>Lowest balance</translation>
    </message>
    <message>
        <source>Boules fino alla fine delle vinte</source>
        <translation>Spins to the end of won games</translation>
    </message>
    <message>
        <source>Boules fino alla fine delle perse</source>
        <translation>Spins to the end of lost games</translation>
    </message>
    <message>
        <source>Puntata più alta</source>
        <translation>Highest stake</translation>
    </message>
    <message>
        <source>partite</source>
        <translation>games</translation>
    </message>
    <message>
        <source>Saldo delle prime partite</source>
        <translation>Balance of the first games</translation>
    </message>
    <message>
        <source>Ogni partita rigiocata dal proprio flusso; verde: vinta, rosso: persa, grigio: non finita.</source>
        <translation>Each game replayed from its own stream; green: won, red: lost, grey: unfinished.</translation>
    </message>
    <message>
        <source>Cassa</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>Boule</source>
        <translation>Spin</translation>
    </message>
    <message>
        <source>Puntata</source>
        <translation>Stake</translation>
    </message>
    <message>
        <source>Stop Win</source>
        <translation>Stop win</translation>
    </message>
    <message>
        <source>Stop Loss</source>
        <translation>Stop loss</translation>
    </message>
    <message>
        <source>Grafici</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Tutte le celle</source>
        <translation>Every cell</translation>
    </message>
    <message>
        <source>Cella</source>
        <translation>Cell</translation>
    </message>
    <message>
        <source>Vinte %</source>
        <translation>Won %</translation>
    </message>
    <message>
        <source>Perse %</source>
        <translation>Lost %</translation>
    </message>
    <message>
        <source>Costo %</source>
        <translation>Cost %</translation>
    </message>
    <message>
        <source>5° percentile del saldo minimo</source>
        <translation>5th percentile of the lowest balance</translation>
    </message>
    <message>
        <source>Boules medie</source>
        <translation>Mean spins</translation>
    </message>
    <message>
        <source>L&apos;intervallo del costo esclude il %1 del banco</source>
        <translation>Cost interval excludes the wheel&apos;s %1</translation>
    </message>
    <message>
        <source>sì</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Valori</source>
        <translation>Figures</translation>
    </message>
    <message>
        <source>Probabilità</source>
        <translation>Probability</translation>
    </message>
    <message>
        <source>Distribuzione esatta del saldo finale</source>
        <translation>Exact distribution of the final balance</translation>
    </message>
    <message>
        <source>Nessuna partita giocata: questi sono i valori esatti del metodo automatico, senza stime né intervalli.</source>
        <translation>No games were played: these are the exact figures of the automatic method, with no estimate and no interval.</translation>
    </message>
    <message>
        <source>PARZIALE: interrotto; le celle non risolte non hanno valori</source>
        <translation>PARTIAL: interrupted; the cells not solved have no figures</translation>
    </message>
    <message>
        <source>Valore esatto fuori dall&apos;intervallo al 95% della stima</source>
        <translation>Exact value outside the estimate&apos;s 95% interval</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>File già presente. Vuoi sostituire?</source>
        <translation>The file already exists. Replace it?</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>terzine::TBalanceChart</name>
    <message>
        <source>Boules</source>
        <translation>Spins</translation>
    </message>
    <message>
        <source>Cassa</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>Puntata</source>
        <translation>Stake</translation>
    </message>
    <message>
        <source>Stop Win %1</source>
        <translation>Stop win %1</translation>
    </message>
    <message>
        <source>Stop Loss %1</source>
        <translation>Stop loss %1</translation>
    </message>
    <message>
        <source>Boule %1: Cassa %2</source>
        <translation>Spin %1: balance %2</translation>
    </message>
</context>
<context>
    <name>terzine::TGameKeeper</name>
    <message>
        <source>Il programma si è chiuso durante una partita, che contiene %1 boules.
Ripristinare la partita interrotta?

Altrimenti la partita resta conservata in %2 e si può ripristinare con: terzine --restore FILE</source>
        <translation>The program closed during a game of %1 spins.
Restore the interrupted game?

Otherwise the game stays kept in %2 and can be restored with: terzine --restore FILE</translation>
    </message>
    <message>
        <source>Ripristina</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Nuova partita</source>
        <translation>New game</translation>
    </message>
    <message>
        <source>La partita non è protetta: se il programma si chiude per un guasto, la partita va persa.
%1</source>
        <translation>The game is not protected: if the program closes by a fault, the game is lost.
%1</translation>
    </message>
    <message>
        <source>Ripristinate %1 boules: il resto della partita era danneggiato.
Il file della partita è conservato in %2.
</source>
        <translation>Restored %1 spins: the rest of the game was damaged.
The file of the game is kept in %2.
</translation>
    </message>
    <message>
        <source>Il file dei numeri non si può riaprire: si prosegue con l&apos;estrazione casuale.
</source>
        <translation>The spin file cannot be opened again: the spins go on from the random draw.
</translation>
    </message>
</context>
<context>
    <name>terzine::THistogramView</name>
    <message>
        <source>%1: da %2 a %3</source>
        <translation>%1: from %2 to %3</translation>
    </message>
    <message>
        <source>%1 partite</source>
        <translation>%1 games</translation>
    </message>
    <message>
        <source>Nessun dato</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>barra più alta %1 partite, larghezza %2</source>
        <translation>highest bar %1 games, width %2</translation>
    </message>
</context>
<context>
    <name>terzine::TLanguageMenu</name>
    <message>
        <source>Lingua</source>
        <translation>Language</translation>
    </message>
</context>
<context>
    <name>terzine::TRunFields</name>
    <message>
        <source>a caso</source>
        <translation>random</translation>
    </message>
    <message>
        <source>Automatico</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Manuale</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Avvia</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Ferma</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Avanzamento</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Partite giocate</source>
        <translation>Games played</translation>
    </message>
    <message>
        <source>Seme usato</source>
        <translation>Seed used</translation>
    </message>
    <message>
        <source>Boules massime: scrivere un numero intero da 1 a %1.</source>
        <translation>Max spins: write a whole number from 1 to %1.</translation>
    </message>
    <message>
        <source>Seme: scrivere un numero intero da 0 a 18446744073709551615, oppure lasciarlo vuoto per prenderlo a caso.</source>
        <translation>Seed: write a whole number from 0 to 18446744073709551615, or leave it empty for a random one.</translation>
    </message>
</context>
<context>
    <name>terzine::TSideWindows</name>
    <message>
        <source>&amp;Grafico</source>
        <translation>C&amp;hart</translation>
    </message>
    <message>
        <source>S&amp;tudio</source>
        <translation>S&amp;tudy</translation>
    </message>
    <message>
        <source>&amp;Confronto</source>
        <translation>&amp;Compare</translation>
    </message>
</context>
<context>
    <name>terzine::TStudyFiguresModel</name>
    <message>
        <source>Il valore esatto cade fuori dall&apos;intervallo al 95%.</source>
        <translation>The exact value falls outside the 95% interval.</translation>
    </message>
    <message>
        <source>Grandezza</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>Valore</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Intervallo al 95%</source>
        <translation>95% interval</translation>
    </message>
    <message>
        <source>Esatto</source>
        <translation>Exact</translation>
    </message>
    <message>
        <source>Partite giocate</source>
        <translation>Games played</translation>
    </message>
    <message>
        <source>Vinte</source>
        <translation>Won</translation>
    </message>
    <message>
        <source>Perse</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>Vinte e perse insieme</source>
        <translation>Won and lost together</translation>
    </message>
    <message>
        <source>Non finite</source>
        <translation>Unfinished</translation>
    </message>
    <message>
        <source>Boules fino alla fine delle vinte, media</source>
        <translation>Spins to the end of won games, mean</translation>
    </message>
    <message>
        <source>Boules fino alla fine delle vinte, mediana</source>
        <translation>Spins to the end of won games, median</translation>
    </message>
    <message>
        <source>Boules fino alla fine delle vinte, 95° percentile</source>
        <translation>Spins to the end of won games, 95th percentile</translation>
    </message>
    <message>
        <source>Boules fino alla fine delle perse, media</source>
        <translation>Spins to the end of lost games, mean</translation>
    </message>
    <message>
        <source>Boules fino alla fine delle perse, mediana</source>
        <translation>Spins to the end of lost games, median</translation>
    </message>
    <message>
        <source>Boules fino alla fine delle perse, 95° percentile</source>
        <translation>Spins to the end of lost games, 95th percentile</translation>
    </message>
    <message>
        <source>Saldo netto medio per partita</source>
        <translation>Mean net per game</translation>
    </message>
    <message>
        <source>Saldo minimo medio</source>
        <translation>Mean lowest balance</translation>
    </message>
    <message>
        <source>Saldo minimo, 5° percentile</source>
        <translation>Lowest balance, 5th percentile</translation>
    </message>
    <message>
        <source>Saldo minimo peggiore</source>
        <translation>Worst lowest balance</translation>
    </message>
    <message>
        <source>Puntata massima media</source>
        <translation>Mean highest stake</translation>
    </message>
    <message>
        <source>Puntata più alta</source>
        <translation>Highest stake</translation>
    </message>
    <message>
        <source>Boules in attacco per partita, media</source>
        <translation>Attacked spins per game, mean</translation>
    </message>
    <message>
        <source>Boules giocate</source>
        <translation>Spins played</translation>
    </message>
    <message>
        <source>Totale puntato</source>
        <translation>Total staked</translation>
    </message>
    <message>
        <source>Risultato netto</source>
        <translation>Net result</translation>
    </message>
    <message>
        <source>Costo osservato sul puntato</source>
        <translation>Observed cost of the staked</translation>
    </message>
    <message>
        <source>Errore standard del costo</source>
        <translation>Standard error of the cost</translation>
    </message>
    <message>
        <source>Vantaggio del banco (1/37)</source>
        <translation>House edge (1/37)</translation>
    </message>
</context>
<context>
    <name>terzine::TSweepCellsModel</name>
    <message>
        <source>Il valore esatto cade fuori dall&apos;intervallo al 95%.</source>
        <translation>The exact value falls outside the 95% interval.</translation>
    </message>
    <message>
        <source>Cella</source>
        <translation>Cell</translation>
    </message>
    <message>
        <source>Partite</source>
        <translation>Games</translation>
    </message>
    <message>
        <source>%1, 95%</source>
        <translation>%1, 95%</translation>
    </message>
    <message>
        <source>%1, esatto</source>
        <translation>%1, exact</translation>
    </message>
    <message>
        <source>Vinte</source>
        <translation>Won</translation>
    </message>
    <message>
        <source>Perse</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>Non finite</source>
        <translation>Unfinished</translation>
    </message>
    <message>
        <source>Saldo netto medio per partita</source>
        <translation>Mean net per game</translation>
    </message>
    <message>
        <source>Costo sul puntato</source>
        <translation>Cost of the amount staked</translation>
    </message>
    <message>
        <source>Boules fino alla fine, media</source>
        <translation>Spins to the end, mean</translation>
    </message>
    <message>
        <source>Saldo minimo, 5° percentile</source>
        <translation>Lowest balance, 5th percentile</translation>
    </message>
    <message>
        <source>Boules in attacco per partita, media</source>
        <translation>Attacked spins per game, mean</translation>
    </message>
</context>
<context>
    <name>terzine::TSweepChartView</name>
    <message>
        <source>Una sola cella: le sue grandezze sono nella tabella.</source>
        <translation>A single cell: its figures are in the table.</translation>
    </message>
    <message>
        <source>stima, banda al 95% e valore esatto (tratteggiato)</source>
        <translation>estimate, 95% band and exact value (dashed)</translation>
    </message>
    <message>
        <source>bordo bianco: intervallo del costo che esclude %1</source>
        <translation>white outline: cost interval excluding %1</translation>
    </message>
    <message>
        <source>valore esatto</source>
        <translation>exact value</translation>
    </message>
</context>
<context>
    <name>terzine::TfrmConfronto</name>
    <message>
        <source>%1: %2 non è un numero intero da %3 a %4</source>
        <translation>%1: %2 is not a whole number from %3 to %4</translation>
    </message>
    <message>
        <source>%1: %2 ha un elemento vuoto</source>
        <translation>%1: %2 has an empty item</translation>
    </message>
    <message>
        <source>%1: %2 non è un intervallo a..b</source>
        <translation>%1: %2 is not a range a..b</translation>
    </message>
    <message>
        <source>%1: l&apos;intervallo %2 è rovesciato; scrivere %3</source>
        <translation>%1: the range %2 is reversed; write %3</translation>
    </message>
    <message>
        <source>%1: %2 dà più di %3 valori</source>
        <translation>%1: %2 gives more than %3 values</translation>
    </message>
    <message>
        <source>%1: %2 è dato due volte</source>
        <translation>%1: %2 is given twice</translation>
    </message>
    <message>
        <source>Confronto</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>Stop &amp;win</source>
        <translation>Stop &amp;win</translation>
    </message>
    <message>
        <source>Stop &amp;loss</source>
        <translation>Stop &amp;loss</translation>
    </message>
    <message>
        <source>Puntata &amp;base</source>
        <translation>&amp;Base stake</translation>
    </message>
    <message>
        <source>Max &amp;puntata</source>
        <translation>Stake &amp;cap</translation>
    </message>
    <message>
        <source>Livello di &amp;rischio</source>
        <translation>&amp;Risk level</translation>
    </message>
    <message>
        <source>Un valore, oppure una lista come 3,5,8 o 1..10 o 1..3,8: si confronta ogni combinazione sulle stesse partite.</source>
        <translation>One value, or a list such as 3,5,8 or 1..10 or 1..3,8: every combination is compared on the same games.</translation>
    </message>
    <message>
        <source>P&amp;artite per cella</source>
        <translation>G&amp;ames per cell</translation>
    </message>
    <message>
        <source>Boules &amp;massime</source>
        <translation>&amp;Max spins</translation>
    </message>
    <message>
        <source>S&amp;eme</source>
        <translation>S&amp;eed</translation>
    </message>
    <message>
        <source>Me&amp;todo</source>
        <translation>Me&amp;thod</translation>
    </message>
    <message>
        <source>&amp;Grandezza</source>
        <translation>&amp;Figure</translation>
    </message>
    <message>
        <source>Grafico del confronto</source>
        <translation>Comparison chart</translation>
    </message>
    <message>
        <source>Che cosa provano le cifre esatte</source>
        <translation>What the exact figures prove</translation>
    </message>
    <message>
        <source>Celle</source>
        <translation>Cells</translation>
    </message>
    <message>
        <source>Grandezze della cella scelta</source>
        <translation>Figures of the chosen cell</translation>
    </message>
    <message>
        <source>&amp;Usa queste impostazioni</source>
        <translation>&amp;Use these settings</translation>
    </message>
    <message>
        <source>&amp;Salva report</source>
        <translation>&amp;Save report</translation>
    </message>
    <message>
        <source>File salvato</source>
        <translation>File saved</translation>
    </message>
    <message>
        <source>Seme usato: %1 (partita g: flusso g del seme %1, in ogni cella)</source>
        <translation>Seed used: %1 (game g: stream g of seed %1, in every cell)</translation>
    </message>
    <message>
        <source>Salvato in %1</source>
        <translation>Saved in %1</translation>
    </message>
    <message>
        <source>%1 di %2 partite in %3 celle</source>
        <translation>%1 of %2 games in %3 cells</translation>
    </message>
    <message>
        <source>Interrotto, risultato parziale: %1</source>
        <translation>Stopped, partial result: %1</translation>
    </message>
    <message>
        <source>Completato: %1</source>
        <translation>Done: %1</translation>
    </message>
    <message>
        <source>Solo stime: il metodo manuale non ha cifre esatte, e le differenze fra le celle possono essere del caso. Il costo atteso resta %1 del puntato.</source>
        <translation>Estimates only: the manual method has no exact figures, and the differences between cells may be chance. The expected cost stays %1 of the amount staked.</translation>
    </message>
    <message>
        <source>La cella %1 ha un costo esatto diverso dal %2 della ruota.</source>
        <translation>Cell %1 has an exact cost other than the wheel&apos;s %2.</translation>
    </message>
    <message>
        <source>Nessuna cifra esatta: sono solo stime.</source>
        <translation>No exact figures: these are estimates only.</translation>
    </message>
    <message>
        <source>in ogni cella</source>
        <translation>in every cell</translation>
    </message>
    <message>
        <source>in ognuna delle %1 celle risolte</source>
        <translation>in each of the %1 cells solved</translation>
    </message>
    <message>
        <source>Le cifre esatte provano che %1 il costo è %2 del puntato, il vantaggio della ruota: le impostazioni non lo cambiano, scambiano solo la probabilità di vincere con l&apos;entità di una partita persa.</source>
        <translation>The exact figures prove that %1 the cost is %2 of the amount staked, the wheel&apos;s edge: the settings do not change it, they only trade the chance of winning against the size of a lost game.</translation>
    </message>
    <message>
        <source>Report JSON (*.json)</source>
        <translation>JSON report (*.json)</translation>
    </message>
    <message>
        <source>Pagina HTML (*.html)</source>
        <translation>HTML page (*.html)</translation>
    </message>
    <message>
        <source>Tabella CSV (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
    <message>
        <source>%1: scrivere un valore o una lista</source>
        <translation>%1: write a value or a list</translation>
    </message>
    <message>
        <source>%1: con questa lista la griglia ha più di %2 celle</source>
        <translation>%1: with this list the grid has more than %2 cells</translation>
    </message>
    <message>
        <source>%1: nessun valore</source>
        <translation>%1: no values</translation>
    </message>
    <message>
        <source>%1: data in due liste</source>
        <translation>%1: given in two lists</translation>
    </message>
    <message>
        <source>cifre esatte di %1 celle su %2</source>
        <translation>exact figures of %1 cells of %2</translation>
    </message>
    <message>
        <source>Partite per cella: scrivere un numero intero da 0 a %1.</source>
        <translation>Games per cell: write a whole number from 0 to %1.</translation>
    </message>
    <message>
        <source>Con 0 partite per cella si confrontano le sole cifre esatte, che il metodo manuale non ha: giocare almeno una partita per cella, o scegliere il metodo automatico.</source>
        <translation>With 0 games per cell only the exact figures are compared, and the manual method has none: play at least one game per cell, or choose the automatic method.</translation>
    </message>
</context>
<context>
    <name>terzine::TfrmGrafico</name>
    <message>
        <source>Grafico</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Grafico della cassa</source>
        <translation>Balance chart</translation>
    </message>
    <message>
        <source>La cassa dopo ogni boule, con Stop Win, Stop Loss e puntata; + e - ingrandiscono, le frecce, Inizio e Fine spostano</source>
        <translation>The balance after each spin, with stop win, stop loss and stake; + and - zoom, the arrows, Home and End move</translation>
    </message>
    <message>
        <source>Tutto</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Salva immagine</source>
        <translation>Save image</translation>
    </message>
    <message>
        <source>Immagine PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Immagine SVG (*.svg)</source>
        <translation>SVG image (*.svg)</translation>
    </message>
    <message>
        <source>Il nome del file deve finire in .png o .svg</source>
        <translation>The file name must end in .png or .svg</translation>
    </message>
</context>
<context>
    <name>terzine::TfrmInfo</name>
    <message>
        <source>Morlan Vestri - simulatore del metodo delle Terzine.

Il programma simula un metodo di gioco alla roulette a zero singolo sulle dodici terzine (1-3, 4-6, ..., 34-36): quando il metodo attacca, si giocano nove terzine con la stessa puntata su ciascuna.

I numeri arrivano dal generatore casuale (Start, Random), da un file di boules salvato in precedenza (Importa) oppure dalla tastiera del pannello Manuale. Stop Win e Stoploss fermano la simulazione quando la cassa li raggiunge; i parametri restano salvati tra un avvio e l&apos;altro.

È soltanto una simulazione: nessun metodo di puntata annulla il vantaggio del banco.</source>
        <translation>Morlan Vestri - a simulator of the Terzine method.

The program simulates a betting method for the single-zero roulette on the twelve streets (1-3, 4-6, ..., 34-36): when the method attacks, nine streets are played with the same stake on each.

The numbers come from the random draw (Start, Random), from a spin file saved before (Import) or from the keypad of the Manual panel. Stop win and Stop loss stop the run when the balance reaches them; the parameters stay saved from one start to the next.

It is only a simulation: no betting method cancels the house edge.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Informazioni</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>terzine::TfrmMain</name>
    <message>
        <source>File %1 not found</source>
        <translation>File %1 not found</translation>
    </message>
    <message>
        <source>File %1 save</source>
        <translation>File %1 saved</translation>
    </message>
    <message>
        <source>Stop Win salvato</source>
        <translation>Stop win saved</translation>
    </message>
    <message>
        <source>Il valore di Stop Win non è valido</source>
        <translation>The stop win value is not valid</translation>
    </message>
    <message>
        <source>Stoploss salvato</source>
        <translation>Stop loss saved</translation>
    </message>
    <message>
        <source>Il valore di Stoploss non è valido</source>
        <translation>The stop loss value is not valid</translation>
    </message>
    <message>
        <source>&amp;Menu</source>
        <translation>&amp;Menu</translation>
    </message>
    <message>
        <source>Azzera</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Importa boules</source>
        <translation>Import spins</translation>
    </message>
    <message>
        <source>Salva boules</source>
        <translation>Save spins</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Inserimento permanenza</source>
        <translation>Spin entry</translation>
    </message>
    <message>
        <source>Automatico</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Importa</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>Velocità</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Manuale</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Numero estratto</source>
        <translation>Spun number</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Rosso</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Nero</source>
        <translation>Blk</translation>
    </message>
    <message>
        <source>Terzine</source>
        <translation>Streets</translation>
    </message>
    <message>
        <source>Numeri estratti</source>
        <translation>Spun numbers</translation>
    </message>
    <message>
        <source>Terzine estratte</source>
        <translation>Spun streets</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Terzine da Giocare</source>
        <translation>Streets to Play</translation>
    </message>
    <message>
        <source>Statistiche</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Boules</source>
        <translation>Spins</translation>
    </message>
    <message>
        <source>Cassa</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>Max Cassa</source>
        <translation>Max Balance</translation>
    </message>
    <message>
        <source>Max Scoperto</source>
        <translation>Max Exposure</translation>
    </message>
    <message>
        <source>Max Puntata</source>
        <translation>Max Stake</translation>
    </message>
    <message>
        <source>Colpi giocati</source>
        <translation>Attacks</translation>
    </message>
    <message>
        <source>Parametri</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Ferma simulazione al momento dell&apos;attacco</source>
        <translation>Pause the run when an attack starts</translation>
    </message>
    <message>
        <source>Basso</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Alto</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Più il livello di rischio è alto, più si gioca e più è alta la probabilità di vincere ma con maggiore esposizione del capitale</source>
        <translation>The higher the risk level, the more is played and the higher the chance of winning, but with more capital exposed</translation>
    </message>
    <message>
        <source>Conferma Stopwin</source>
        <translation>Confirm stop win</translation>
    </message>
    <message>
        <source>Conferma Stoploss</source>
        <translation>Confirm stop loss</translation>
    </message>
    <message>
        <source>per info:</source>
        <translation>contact:</translation>
    </message>
    <message>
        <source>Scrivi una e-mail</source>
        <translation>Write an e-mail</translation>
    </message>
    <message>
        <source>0 zero</source>
        <translation>0 zero</translation>
    </message>
    <message>
        <source>%1 rosso</source>
        <translation>%1 red</translation>
    </message>
    <message>
        <source>%1 nero</source>
        <translation>%1 black</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Terzina %1</source>
        <translation>Street %1</translation>
    </message>
    <message>
        <source>%1: nessuna riga contiene un numero da 0 a 36.</source>
        <translation>%1: no line holds a number from 0 to 36.</translation>
    </message>
    <message>
        <source>Come si gioca</source>
        <translation>How the method plays</translation>
    </message>
</context>
<context>
    <name>terzine::TfrmMetodo</name>
    <message>
        <source>Come si gioca</source>
        <translation>How the method plays</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Le terzine.</source>
        <translation>The streets.</translation>
    </message>
    <message>
        <source>Sono le dodici file di tre numeri: 1-3, 4-6, …, 34-36; lo zero non è in nessuna. Ogni attacco mette la stessa puntata su nove terzine, quelle in rosso in «Terzine da Giocare»: costa 9 puntate; se il numero è in una di esse ne rende 12 (la puntata più 11 a 1), cioè 3 in più; se è in una delle altre tre, o è lo zero, le 9 puntate sono perse.</source>
        <translation>They are the twelve rows of three numbers: 1-3, 4-6, …, 34-36; the zero is in none. Every attack puts the same stake on nine streets, those in red under “Streets to Play”: it costs 9 stakes; if the number is in one of them it returns 12 (the stake plus 11 to 1), 3 more; if it is in one of the other three, or is the zero, the 9 stakes are lost.</translation>
    </message>
    <message>
        <source>Quando attacca il metodo automatico.</source>
        <translation>When the automatic method attacks.</translation>
    </message>
    <message>
        <source>Come si muove la puntata.</source>
        <translation>How the stake moves.</translation>
    </message>
    <message>
        <source>Si parte dalla puntata base. Finché dopo un colpo la cassa è sotto zero, un colpo vinto alza la puntata di 2 e uno perso la abbassa di 1, non sotto 1; una vincita non la porta mai oltre «Max puntata tappero». La puntata resta quella da un attacco all&apos;altro e torna alla puntata base appena la cassa è sopra zero.</source>
        <translation>It starts at the base stake. While the balance is below zero after a spin, a won spin raises the stake by 2 and a lost one lowers it by 1, not below 1; a win never takes it past the “Stake cap”. The stake carries over from one attack to the next and goes back to the base stake as soon as the balance is above zero.</translation>
    </message>
    <message>
        <source>Il metodo manuale e il recupero.</source>
        <translation>The manual method and the recovery.</translation>
    </message>
    <message>
        <source>Gli stop.</source>
        <translation>The stops.</translation>
    </message>
    <message>
        <source>Dopo ogni boule, se la cassa arriva allo Stopwin compare «Hai Vinto», se scende fino a meno lo Stoploss compare «Hai perso», e la simulazione si ferma. Un valore nuovo conta dopo Invio o il tasto accanto al suo riquadro; «Azzera» (Ctrl+N) comincia una partita nuova.</source>
        <translation>After every spin, if the balance reaches the Stop win, “You won” appears; if it falls to minus the Stop loss, “You lost” appears; either way the run stops. A new value counts once Enter or the button beside its box is pressed; “Reset” (Ctrl+N) starts a new game.</translation>
    </message>
    <message>
        <source>Le statistiche.</source>
        <translation>The statistics.</translation>
    </message>
    <message>
        <source>Boules: le boule della partita, giocate o no. Cassa: il saldo in unità, da 0. Max Cassa: la cassa più alta raggiunta. Max Scoperto: la più bassa. Max Puntata: la puntata più alta per terzina. Colpi giocati: le boule attaccate, contate appena l&apos;attacco è annunciato.</source>
        <translation>Spins: the spins of the game, played or not. Balance: the result in units, from 0. Max Balance: the highest balance reached. Max Exposure: the lowest. Max Stake: the highest stake per street. Attacks: the spins attacked, counted as soon as the attack is announced.</translation>
    </message>
    <message>
        <source>Che cosa cambia il livello di rischio.</source>
        <translation>What the risk level changes.</translation>
    </message>
    <message>
        <source>Le probabilità esatte di una partita automatica alle impostazioni iniziali (Stopwin %1, Stoploss %2, puntata base %3, tetto %4), che dopo %5 boule conta come non finita; boule, puntato e netto sono medie:</source>
        <translation>The exact chances of an automatic game at the starting settings (Stop win %1, Stop loss %2, base stake %3, cap %4), which counts as unfinished after %5 spins; spins, staked and net are means:</translation>
    </message>
    <message>
        <source>Rischio</source>
        <translation>Risk</translation>
    </message>
    <message>
        <source>Soglia</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Vinte %</source>
        <translation>Won %</translation>
    </message>
    <message>
        <source>Perse %</source>
        <translation>Lost %</translation>
    </message>
    <message>
        <source>Non finite %</source>
        <translation>Unfinished %</translation>
    </message>
    <message>
        <source>Boule se vinta</source>
        <translation>Spins if won</translation>
    </message>
    <message>
        <source>Puntato</source>
        <translation>Staked</translation>
    </message>
    <message>
        <source>Netto medio</source>
        <translation>Mean net</translation>
    </message>
    <message>
        <source>Dal livello 4 al 10 si vince esattamente con la stessa probabilità, al 3 quasi: il livello non rende il gioco più sicuro, cambia quanto dura una partita. Al livello 1 la maggior parte delle partite non finisce in %1 boule, al 2 una su nove. Nessuna impostazione cambia il costo: in media una partita perde 1/37 (%2 %) di quanto punta, il netto medio è sempre meno il puntato diviso 37.</source>
        <translation>From level 4 to 10 a game is won exactly as often, at level 3 almost: the level does not make the game safer, it changes how long a game lasts. At level 1 most games have not ended after %1 spins, at level 2 one in nine. No setting changes the cost: on average a game loses 1/37 (%2%) of what it stakes, and the mean net is always minus the amount staked divided by 37.</translation>
    </message>
    <message>
        <source>Con Start, Random o un file importato, dopo ogni boule il metodo sceglie a caso le nove terzine della boule seguente; le prime due boule di una partita non si giocano. Le boule si contano in cicli di 15: in ogni ciclo si contano quelle uscite fuori dalle nove terzine (lo zero compreso), giocate o no. Quando il conto arriva alla soglia del livello di rischio si attaccano tutte le boule rimaste del ciclo; alla fine del ciclo l&apos;attacco cessa e il conto riparte da 0. La soglia è 10 meno il livello: 9 al livello 1, 5 al livello 5 (quello iniziale), 1 al livello 9; al livello 10 si attacca ogni boule. Con «Ferma simulazione al momento dell&apos;attacco», spuntato all&apos;avvio, la simulazione si ferma prima di ogni boule attaccata.</source>
        <translation>With Start, Random or an imported file, after every spin the method picks at random the nine streets of the next spin; the first two spins of a game are not played. Spins are counted in cycles of 15: in each cycle the spins outside the nine streets (the zero included) are counted, played or not. Once the count reaches the threshold of the risk level, every spin left in the cycle is attacked; at the end of the cycle the attack stops and the count starts again from 0. The threshold is 10 minus the level: 9 at level 1, 5 at level 5 (the starting one), 1 at level 9; at level 10 every spin is attacked. With “Pause the run when an attack starts”, ticked at the start, the run stops before every attacked spin.</translation>
    </message>
    <message>
        <source>Nel pannello Manuale i numeri si inseriscono con la tastiera o con il riquadro ed Enter. Il programma ricorda le terzine delle ultime dodici boule inserite; quando vi trova nove terzine diverse, la boule seguente si gioca su nove di esse alla puntata base. Lo zero conta come un colpo vinto che non paga. Un colpo perso apre il recupero: da lì ogni colpo vinto (anche lo zero) alza la puntata di 2 e ogni colpo perso la abbassa di 1. Il recupero finisce quando, da quando è cominciato, si è vinto più di quanto si è perso, o quando la puntata supera «Max puntata tappero»; l&apos;attacco seguente torna alla puntata base. Con «Ferma simulazione al momento dell&apos;attacco» ogni colpo perso avvisa «Imposta i colpi di recupero».</source>
        <translation>In the Manual panel the numbers are entered with the keypad, or in the box followed by Enter. The program remembers the streets of the last twelve spins entered; once they hold nine different streets, the next spin is played on nine of them at the base stake. The zero counts as a won spin that pays nothing. A lost spin opens the recovery: from then on every won spin (the zero too) raises the stake by 2 and every lost one lowers it by 1. The recovery ends once it has won more than it lost since it began, or when the stake passes the “Stake cap”; the next attack is back at the base stake. With “Pause the run when an attack starts” every lost spin warns “Place the recovery bets”.</translation>
    </message>
</context>
<context>
    <name>terzine::TfrmStudio</name>
    <message>
        <source>Studio</source>
        <translation>Study</translation>
    </message>
    <message>
        <source>&amp;Partite</source>
        <translation>&amp;Games</translation>
    </message>
    <message>
        <source>&amp;Boules massime</source>
        <translation>&amp;Max spins</translation>
    </message>
    <message>
        <source>&amp;Seme</source>
        <translation>&amp;Seed</translation>
    </message>
    <message>
        <source>&amp;Metodo</source>
        <translation>&amp;Method</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Saldo finale</source>
        <translation>Final balance</translation>
    </message>
    <message>
        <source>Istogramma del saldo finale</source>
        <translation>Histogram of the final balance</translation>
    </message>
    <message>
        <source>Saldo minimo</source>
        <translation>Lowest balance</translation>
    </message>
    <message>
        <source>Istogramma del saldo minimo</source>
        <translation>Histogram of the lowest balance</translation>
    </message>
    <message>
        <source>Salva report</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>Salva CSV</source>
        <translation>Save CSV</translation>
    </message>
    <message>
        <source>File salvato</source>
        <translation>File saved</translation>
    </message>
    <message>
        <source>Seme usato: %1 (partita g: flusso g del seme %1)</source>
        <translation>Seed used: %1 (game g: stream g of seed %1)</translation>
    </message>
    <message>
        <source>Salvato in %1</source>
        <translation>Saved in %1</translation>
    </message>
    <message>
        <source>%1 M boules/s</source>
        <translation>%1 M spins/s</translation>
    </message>
    <message>
        <source>%1 di %2 partite · %3 · %4 rimanenti</source>
        <translation>%1 of %2 games · %3 · %4 left</translation>
    </message>
    <message>
        <source>Interrotto, risultato parziale: %1 di %2 partite in %3 · %4</source>
        <translation>Stopped, partial result: %1 of %2 games in %3 · %4</translation>
    </message>
    <message>
        <source>Completato: %1 partite in %2 · %3</source>
        <translation>Done: %1 games in %2 · %3</translation>
    </message>
    <message>
        <source>Partite: scrivere un numero intero da 1 a %1.</source>
        <translation>Games: write a whole number from 1 to %1.</translation>
    </message>
    <message>
        <source>Report JSON (*.json)</source>
        <translation>JSON report (*.json)</translation>
    </message>
    <message>
        <source>Pagina HTML (*.html)</source>
        <translation>HTML page (*.html)</translation>
    </message>
    <message>
        <source>Lo studio interrotto non si può riprendere e viene scartato.
%1</source>
        <translation>The interrupted study cannot go on and is discarded.
%1</translation>
    </message>
    <message>
        <source>Il programma si è chiuso durante uno studio: %1 di %2 partite erano giocate.
Continuare lo studio?</source>
        <translation>The program closed during a study: %1 of %2 games were played.
Go on with the study?</translation>
    </message>
    <message>
        <source>Continua</source>
        <translation>Go on</translation>
    </message>
    <message>
        <source>Scarta</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Un altro programma aperto tiene già al sicuro un suo studio.</source>
        <translation>Another open program already keeps a study of its own safe.</translation>
    </message>
    <message>
        <source>Lo studio non è protetto: se il programma si chiude per un guasto, lo studio va perso.
%1</source>
        <translation>The study is not protected: if the program closes by a fault, the study is lost.
%1</translation>
    </message>
</context>
</TS>
