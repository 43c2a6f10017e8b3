#!/usr/bin/python3
"""Writes the MIDI files in this directory with python3-mido (Debian's
package), an implementation independent of ours, so that the importer is
tested against files it did not write itself. Run it from this directory with
/usr/bin/python3; the files are committed, the tests only read them."""
import mido


def scale_format0():
    """Format 0, 96 ticks a quarter: a C major scale in quarter notes on the
    flute, with a system-exclusive message and text between the notes. mido
    writes note-offs as running status, which the reader has to follow."""
    song = mido.MidiFile(type=0, ticks_per_beat=96)
    track = mido.MidiTrack()
    song.tracks.append(track)
    track.append(mido.MetaMessage('track_name', name='Mido Scale'))
    track.append(mido.MetaMessage('set_tempo', tempo=500000))
    track.append(mido.Message('program_change', program=73, channel=0))
    track.append(mido.Message('sysex', data=[0x7E, 0x7F, 0x09, 0x01]))
    for index, key in enumerate([60, 62, 64, 65, 67, 69, 71, 72]):
        if index == 4:
            track.append(mido.MetaMessage('text', text='half way'))
        track.append(mido.Message('note_on', note=key, velocity=90, channel=0, time=0))
        track.append(mido.Message('note_on', note=key, velocity=0, channel=0, time=96))
    song.save('mido-scale-format0.mid')


def band_format1():
    """Format 1, 480 ticks a quarter, 3/4 time: a tempo track, a piano
    playing four-note chords, a string line with a sharp and a note far below
    the staff, and drums on channel 10."""
    song = mido.MidiFile(type=1, ticks_per_beat=480)
    tempo = mido.MidiTrack()
    tempo.append(mido.MetaMessage('track_name', name='Mido Band'))
    tempo.append(mido.MetaMessage('time_signature', numerator=3, denominator=4))
    tempo.append(mido.MetaMessage('set_tempo', tempo=600000))
    song.tracks.append(tempo)

    piano = mido.MidiTrack()
    piano.append(mido.MetaMessage('track_name', name='piano'))
    piano.append(mido.Message('program_change', program=0, channel=0))
    for bar in range(2):
        for key in [60, 64, 67, 72]:
            piano.append(mido.Message('note_on', note=key, velocity=80, channel=0, time=0))
        piano.append(mido.Message('note_off', note=60, channel=0, time=1440))
        for key in [64, 67, 72]:
            piano.append(mido.Message('note_off', note=key, channel=0, time=0))
    song.tracks.append(piano)

    strings = mido.MidiTrack()
    strings.append(mido.MetaMessage('track_name', name='strings'))
    strings.append(mido.Message('program_change', program=48, channel=1))
    for key in [66, 30, 74]:
        strings.append(mido.Message('note_on', note=key, velocity=70, channel=1, time=0))
        strings.append(mido.Message('note_off', note=key, channel=1, time=480))
    song.tracks.append(strings)

    drums = mido.MidiTrack()
    drums.append(mido.MetaMessage('track_name', name='drums'))
    for key in [36, 42, 38]:
        drums.append(mido.Message('note_on', note=key, velocity=100, channel=9, time=0))
        drums.append(mido.Message('note_off', note=key, channel=9, time=480))
    song.tracks.append(drums)
    song.save('mido-band-format1.mid')


scale_format0()
band_format1()
