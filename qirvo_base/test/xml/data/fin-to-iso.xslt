<?xml version="1.0" encoding="UTF-8"?>
<!-- From what the MT103 and MT940 templates produce to the documents of payments.xsd. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns="urn:qirvo:test:payments"
                xmlns:q="urn:qirvo:xslt-extensions" exclude-result-prefixes="q">
  <xsl:output method="xml"/>
  <xsl:param name="XSLTPARAMID"/>

  <xsl:template match="/">
    <Document><xsl:apply-templates select="*/Transformed/*"/></Document>
  </xsl:template>

  <xsl:template match="MT103">
    <FIToFICstmrCdtTrf>
      <MsgId><xsl:value-of select="q:fill($XSLTPARAMID, 6, '0', 1)"/></MsgId>
      <InstrId><xsl:value-of select="Reference/@id"/></InstrId>
      <xsl:apply-templates select="Settlement" mode="booking"/>
      <ChrgBr><xsl:value-of select="q:replace(Charges/@code, 'SHA', 'SHAR')"/></ChrgBr>
      <Dbtr><xsl:apply-templates select="Debtor"/><BIC><xsl:value-of select="Header/@sender"/></BIC></Dbtr>
      <Cdtr><xsl:apply-templates select="Creditor"/><BIC><xsl:value-of select="Header/@receiver"/></BIC></Cdtr>
      <xsl:apply-templates select="Remittance/@text"/>
    </FIToFICstmrCdtTrf>
  </xsl:template>

  <xsl:template match="Debtor | Creditor">
    <Nm><xsl:value-of select="Line[1]/@text"/></Nm>
    <xsl:for-each select="Line[position() > 1]"><AdrLine><xsl:value-of select="@text"/></AdrLine></xsl:for-each>
    <IBAN><xsl:value-of select="Account/@id"/></IBAN>
  </xsl:template>

  <xsl:template match="MT940">
    <BkToCstmrStmt>
      <MsgId><xsl:value-of select="q:fill($XSLTPARAMID, 6, '0', 1)"/></MsgId>
      <IBAN><xsl:value-of select="Account/@id"/></IBAN>
      <xsl:for-each select="*/Balance"><Bal><xsl:apply-templates select="." mode="booking"/></Bal></xsl:for-each>
      <xsl:for-each select="Entry">
        <Ntry>
          <xsl:apply-templates select="." mode="booking"/>
          <xsl:apply-templates select="@text[. != '']"/>
        </Ntry>
      </xsl:for-each>
    </BkToCstmrStmt>
  </xsl:template>

  <xsl:template match="*" mode="booking">
    <Amt Ccy="{@currency | ../Opening/Balance/@currency}">
      <xsl:value-of select="translate(q:regex(@amount, '^(\d+(,\d+)?)'), ',', '.')"/>
    </Amt>
    <xsl:if test="@mark = 'C'"><CdtDbtInd>CRDT</CdtDbtInd></xsl:if>
    <xsl:if test="@mark = 'D'"><CdtDbtInd>DBIT</CdtDbtInd></xsl:if>
    <Dt>
      <xsl:value-of select="concat('20', substring(@date, 1, 2), '-', substring(@date, 3, 2), '-', substring(@date, 5))"/>
    </Dt>
  </xsl:template>

  <xsl:template match="@text">
    <Ustrd><xsl:value-of select="q:replace(., q:ascii(10), ' ')"/></Ustrd>
  </xsl:template>
</xsl:stylesheet>
