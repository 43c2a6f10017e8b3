<?xm?>
<MarioSequencerSong tempo="0004684821959" measure="3400000002736548234684821959" measure="3">
</MarioSequencerSong>
