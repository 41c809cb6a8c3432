; SPDX-License-Identifier: GPL-3.0-or-later
; A cartridge that shows a band of every colour: scanline i of the bands has
; the background colour 2*i, i from 0 to 127, on black. Assembled with
; ca65 -D PAL=1 the frame has PAL's 312 lines, else NTSC's 262.
VSYNC  = $00
VBLANK = $01
WSYNC  = $02
COLUBK = $09
.ifdef PAL
  ABOVE = 45
  BELOW = 100
  OVERSCAN = 36
.else
  ABOVE = 37
  BELOW = 64
  OVERSCAN = 30
.endif
.segment "CODE"
start:  sei
        cld
        ldx #$FF
        txs
        lda #0
clear:  sta $00,x
        dex
        bne clear
frame:  lda #2
        sta VBLANK
        sta VSYNC
        sta WSYNC
        sta WSYNC
        sta WSYNC
        lda #0
        sta VSYNC
        sta COLUBK
        ldx #ABOVE
above:  sta WSYNC
        dex
        bne above
        stx VBLANK
bands:  sta WSYNC
        stx COLUBK
        inx
        inx
        bne bands
        sta WSYNC               ; X is 0 again: black below the bands
        stx COLUBK
        ldx #BELOW - 1
below:  sta WSYNC
        dex
        bne below
        lda #2
        sta VBLANK
        ldx #OVERSCAN
over:   sta WSYNC
        dex
        bne over
        jmp frame
.segment "VECTORS"
        .word start, start, start
